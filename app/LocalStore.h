// LocalStore: the shell's store in place of the phone's payment service. Products and the
// outcome of paying for each come from a JSON catalogue in the writable path; product requests
// and payments complete asynchronously and report on the main thread, through the director's
// scheduler; transactions that are not finished are kept in a second file of the writable path
// until they are, so a purchase the program did not see through is delivered again after a
// restart, to the first observer that registers.
//
// The catalogue, "localstore_catalogue.json" (read afresh for every request and payment):
//   {"canMakePayments": true,                 optional, true when absent
//    "requestError": "text",                  optional: every product request fails with it
//    "restoreError": "text",                  optional: restoring completed transactions fails
//    "products": [{"productIdentifier": "gem.60", "localizedTitle": "60 gems",
//                  "localizedDescription": "...", "price": "6.00",
//                  "outcome": "purchased" | "failed" | "cancelled" | "deferred",   default purchased
//                  "errorCode": 0}]}                                  for "failed", default 0
// A cancelled payment fails with error code 2, as the phone's store reports a cancellation.
//
// Receipts are made from the transaction (identifier, product, date) when they are asked for;
// the store's own file keeps no receipt. Main thread only.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <set>
#include <string>
#include <vector>

namespace engine {

struct LocalStoreProduct {
    std::string productIdentifier;
    std::string localizedTitle;
    std::string localizedDescription;
    std::string price;
    // "<LocalStoreProduct: identifier, title, price>"
    std::string description() const;
};

struct LocalStoreError {
    long code = 0;
    std::string localizedDescription;
};

struct LocalStoreProductsResponse {
    std::vector<LocalStoreProduct> products;
    std::vector<std::string> invalidProductIdentifiers;
};

class LocalStoreProductsRequest;

class LocalStoreProductsRequestDelegate {
public:
    virtual ~LocalStoreProductsRequestDelegate() = default;
    virtual void productsRequestDidReceiveResponse(LocalStoreProductsRequest* request,
                                                   const LocalStoreProductsResponse& response) = 0;
    virtual void requestDidFailWithError(LocalStoreProductsRequest* request,
                                         const LocalStoreError& error) = 0;
    // Follows a response, not a failure.
    virtual void requestDidFinish(LocalStoreProductsRequest* request) = 0;
};

class LocalStoreProductsRequest : public std::enable_shared_from_this<LocalStoreProductsRequest> {
public:
    static std::shared_ptr<LocalStoreProductsRequest> create(const std::set<std::string>& productIdentifiers);

    // Not owned; it must outlive the request or cancel it.
    void setDelegate(LocalStoreProductsRequestDelegate* delegate) { _delegate = delegate; }
    // The answer comes at the next scheduler update; the request keeps itself alive until then.
    void start();
    // No delegate call after this.
    void cancel() { _delegate = nullptr; }

    const std::set<std::string>& productIdentifiers() const { return _productIdentifiers; }

private:
    explicit LocalStoreProductsRequest(const std::set<std::string>& ids) : _productIdentifiers(ids) {}
    void answer();

    std::set<std::string> _productIdentifiers;
    LocalStoreProductsRequestDelegate* _delegate = nullptr;
};

enum class LocalStoreTransactionState : int {
    Purchasing = 0,
    Purchased = 1,
    Failed = 2,
    Restored = 3,
    Deferred = 4,
};

struct LocalStoreTransaction {
    std::string transactionIdentifier;
    // The product the payment was for.
    std::string productIdentifier;
    LocalStoreTransactionState transactionState = LocalStoreTransactionState::Purchasing;
    // Set for failed transactions.
    LocalStoreError error;
    // Seconds since the epoch.
    int64_t transactionDate = 0;
    // Restored transactions: the purchase they restore.
    std::string originalTransactionIdentifier;

    // The receipt of a purchased or restored transaction (JSON text: store, transaction,
    // product and date); empty for other states.
    std::vector<unsigned char> transactionReceipt() const;
};

class LocalStorePaymentQueue;

class LocalStoreTransactionObserver {
public:
    virtual ~LocalStoreTransactionObserver() = default;
    virtual void paymentQueueUpdatedTransactions(LocalStorePaymentQueue* queue,
                                                 const std::vector<LocalStoreTransaction>& transactions) = 0;
    virtual void paymentQueueRestoreCompletedTransactionsFinished(LocalStorePaymentQueue*) {}
    virtual void paymentQueueRestoreCompletedTransactionsFailedWithError(LocalStorePaymentQueue*,
                                                                         const LocalStoreError&)
    {
    }
};

class LocalStorePaymentQueue {
public:
    static constexpr const char* kCatalogueFileName = "localstore_catalogue.json";
    static constexpr const char* kStateFileName = "localstore_transactions.json";

    // Made on first use from the state file of the writable path.
    static LocalStorePaymentQueue* defaultQueue();
    // Drops the queue as the end of the program would: what it has not yet delivered stays in the
    // state file, and nothing queued for the main thread runs any more.
    static void destroyInstance();
    // The queue when one has been made, else null (never makes one).
    static LocalStorePaymentQueue* existingQueue();

    // The catalogue's "canMakePayments".
    static bool canMakePayments();
    static std::string cataloguePath();
    static std::string statePath();

    // Observers are not owned and are held once each. A newly added observer is told, at the next
    // update, of every transaction that is not finished and not in progress.
    void addTransactionObserver(LocalStoreTransactionObserver* observer);
    void removeTransactionObserver(LocalStoreTransactionObserver* observer);

    // Queues a payment: observers hear of it as purchasing, then with its outcome.
    void addPayment(const std::string& productIdentifier);
    // Takes a purchased, failed, restored or deferred transaction off the queue (a purchase goes
    // into the history that restoring reads). A transaction still in progress stays.
    void finishTransaction(const LocalStoreTransaction& transaction);
    // Every finished purchase comes back as a restored transaction, then the observers hear that
    // restoring has finished (or failed, when the catalogue says so).
    void restoreCompletedTransactions();

    // The transactions not yet finished, oldest first.
    const std::vector<LocalStoreTransaction>& transactions() const { return _transactions; }

private:
    LocalStorePaymentQueue();
    ~LocalStorePaymentQueue() = default;

    struct Purchase {
        std::string transactionIdentifier;
        std::string productIdentifier;
        int64_t date = 0;
    };

    void load();
    void save();
    std::string nextIdentifier();
    LocalStoreTransaction* find(const std::string& identifier);
    void applyOutcome(const std::string& identifier);
    void deliver(const std::vector<LocalStoreTransaction>& transactions,
                 LocalStoreTransactionObserver* only = nullptr);
    // Runs `step` at the next scheduler update, while this queue still lives.
    void post(std::function<void(LocalStorePaymentQueue*)> step);

    std::vector<LocalStoreTransaction> _transactions;
    std::vector<Purchase> _history;
    std::vector<LocalStoreTransactionObserver*> _observers;
    long long _nextSerial = 1;
    // Work queued for the main thread runs only while this lives.
    std::shared_ptr<bool> _alive = std::make_shared<bool>(true);
};

} // namespace engine

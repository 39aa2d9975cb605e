// IOSiAP: the in-app purchase flow behind the "pay" command. It checks that payments are
// allowed, asks the store for the product, queues the payment and watches the payment queue,
// and reports every stage to the scripts as a call of jsbHelper.event.emit('iapCallBack', ...)
// evaluated through its script evaluator; a completed purchase carries the transaction's receipt
// in base64. It grants nothing itself: the scripts decide what a purchase gives. The store is the
// shell's local store (LocalStore.h). Main thread only.
#pragma once

#include <cstddef>
#include <memory>
#include <string>
#include <vector>

#include "LocalStore.h"

namespace engine {

class IOSiAP : public LocalStoreProductsRequestDelegate, public LocalStoreTransactionObserver {
public:
    // Evaluates script text; the command bridge sets RootViewController::eval, which queues the
    // text for the main thread.
    using ScriptEvaluator = void (*)(const std::string& script);

    IOSiAP() = default;
    // Stops observing the payment queue and drops the requests in flight.
    ~IOSiAP() override;
    IOSiAP(const IOSiAP&) = delete;
    IOSiAP& operator=(const IOSiAP&) = delete;

    void goBuy(const std::string& productIdentifier);
    void RequestProductData();

    // LocalStoreProductsRequestDelegate
    void productsRequestDidReceiveResponse(LocalStoreProductsRequest* request,
                                           const LocalStoreProductsResponse& response) override;
    void requestDidFailWithError(LocalStoreProductsRequest* request, const LocalStoreError& error) override;
    void requestDidFinish(LocalStoreProductsRequest* request) override;

    // LocalStoreTransactionObserver
    void paymentQueueUpdatedTransactions(LocalStorePaymentQueue* queue,
                                         const std::vector<LocalStoreTransaction>& transactions) override;
    void paymentQueueRestoreCompletedTransactionsFinished(LocalStorePaymentQueue* queue) override;
    void paymentQueueRestoreCompletedTransactionsFailedWithError(LocalStorePaymentQueue* queue,
                                                                 const LocalStoreError& error) override;

    void completeTransaction(const LocalStoreTransaction& transaction);
    void failedTransaction(const LocalStoreTransaction& transaction);

    // Standard base64 (RFC 4648 alphabet, "=" padding, no line breaks).
    static std::string encode(const unsigned char* bytes, size_t length);
    // The script text that reports a stage, with an optional data member: every value is written
    // as a string literal that nothing in it can end early.
    static std::string eventScript(const std::string& stage, const std::string* data = nullptr);

    ScriptEvaluator rootViewController() const { return _rootViewController; }
    void setRootViewController(ScriptEvaluator evaluator) { _rootViewController = evaluator; }
    const std::string& PID() const { return _PID; }

private:
    void emit(const std::string& stage, const std::string* data = nullptr);
    void releaseRequest(LocalStoreProductsRequest* request);

    std::string _PID;
    ScriptEvaluator _rootViewController = nullptr;
    // Each request stays alive until its answer has been handled.
    std::vector<std::shared_ptr<LocalStoreProductsRequest>> _requests;
    bool _observing = false;
};

} // namespace engine

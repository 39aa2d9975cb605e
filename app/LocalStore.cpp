// LocalStore: products, payments and unfinished transactions of the shell's store (see
// LocalStore.h).
//
// Sections: [CATALOGUE] [PRODUCTS] [TRANSACTIONS] [QUEUE]
#include "LocalStore.h"

#include <rapidjson/document.h>
#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>

#include <algorithm>
#include <chrono>
#include <new>

#include "director/Director.h"
#include "foundation/base/Log.h"
#include "foundation/base/ShellJson.h"
#include "foundation/scheduler/Scheduler.h"
#include "platform/FileUtils.h"

namespace engine {

// ---- [CATALOGUE] --------------------------------------------------------------------------------

namespace {

LocalStorePaymentQueue* s_localStoreQueue = nullptr;
// The state file of a store that someone else grew is cut here on load.
constexpr size_t kLocalStoreMaxEntries = 4096;

struct LocalStoreCatalogueProduct {
    LocalStoreProduct product;
    LocalStoreTransactionState outcome = LocalStoreTransactionState::Purchased;
    long errorCode = 0;
};

struct LocalStoreCatalogue {
    bool canMakePayments = true;
    bool requestFails = false;
    std::string requestError;
    bool restoreFails = false;
    std::string restoreError;
    std::vector<LocalStoreCatalogueProduct> products;

    const LocalStoreCatalogueProduct* find(const std::string& identifier) const
    {
        for (const auto& entry : products) {
            if (entry.product.productIdentifier == identifier)
                return &entry;
        }
        return nullptr;
    }
};

std::string localStoreWritable(const char* name)
{
    FileUtils* files = FileUtils::getInstance();
    return (files ? files->getWritablePath() : std::string()) + name;
}

std::string localStoreString(const rapidjson::Value& object, const char* key)
{
    const rapidjson::Value* value = shelljson::member(&object, key);
    return value && value->IsString() ? std::string(value->GetString(), value->GetStringLength())
                                      : std::string();
}

int64_t localStoreNow()
{
    return std::chrono::duration_cast<std::chrono::seconds>(
               std::chrono::system_clock::now().time_since_epoch())
        .count();
}

// A missing catalogue is a store without products; a bad one says why, once per read.
LocalStoreCatalogue localStoreReadCatalogue()
{
    LocalStoreCatalogue catalogue;
    const std::string path = LocalStorePaymentQueue::cataloguePath();
    rapidjson::Document doc;
    std::string reason;
    if (!shelljson::readFile(path, doc, &reason)) {
        if (reason != "missing")
            log("LocalStore: %s: ignored: %s", path.c_str(), reason.c_str());
        return catalogue;
    }
    ENGINE_FAIL_IF(!doc.IsObject(), catalogue, "LocalStore: %s: ignored: not a JSON object", path.c_str());
    if (const rapidjson::Value* allowed = shelljson::member(&doc, "canMakePayments"))
        catalogue.canMakePayments = !allowed->IsBool() || allowed->GetBool();
    if (const rapidjson::Value* error = shelljson::member(&doc, "requestError")) {
        catalogue.requestFails = true;
        catalogue.requestError = shelljson::text(error).value_or("");
    }
    if (const rapidjson::Value* error = shelljson::member(&doc, "restoreError")) {
        catalogue.restoreFails = true;
        catalogue.restoreError = shelljson::text(error).value_or("");
    }
    const rapidjson::Value* products = shelljson::member(&doc, "products");
    if (!products || !products->IsArray())
        return catalogue;
    for (const rapidjson::Value& item : products->GetArray()) {
        if (!item.IsObject() || catalogue.products.size() >= kLocalStoreMaxEntries)
            continue;
        LocalStoreCatalogueProduct entry;
        entry.product.productIdentifier = localStoreString(item, "productIdentifier");
        if (entry.product.productIdentifier.empty())
            continue;
        entry.product.localizedTitle = localStoreString(item, "localizedTitle");
        entry.product.localizedDescription = localStoreString(item, "localizedDescription");
        entry.product.price = localStoreString(item, "price");
        const std::string outcome = localStoreString(item, "outcome");
        if (outcome == "failed") {
            entry.outcome = LocalStoreTransactionState::Failed;
            entry.errorCode = shelljson::intValue(shelljson::member(&item, "errorCode"));
        } else if (outcome == "cancelled") {
            entry.outcome = LocalStoreTransactionState::Failed;
            entry.errorCode = 2;
        } else if (outcome == "deferred") {
            entry.outcome = LocalStoreTransactionState::Deferred;
        } else if (!outcome.empty() && outcome != "purchased") {
            log("LocalStore: %s: product %s has the unknown outcome \"%s\"; it is bought", path.c_str(),
                entry.product.productIdentifier.c_str(), outcome.c_str());
        }
        catalogue.products.push_back(entry);
    }
    return catalogue;
}

void localStorePostToMain(std::weak_ptr<bool> alive, std::function<void()> step)
{
    Director* director = Director::getInstance();
    Scheduler* scheduler = director ? director->getScheduler() : nullptr;
    if (!scheduler)
        return;
    scheduler->performFunctionInMainThread([alive, step] {
        if (alive.lock())
            step();
    });
}

} // namespace

// ---- [PRODUCTS] ---------------------------------------------------------------------------------

std::string LocalStoreProduct::description() const
{
    return "<LocalStoreProduct: " + productIdentifier + ", " + localizedTitle + ", " + price + ">";
}

std::shared_ptr<LocalStoreProductsRequest>
LocalStoreProductsRequest::create(const std::set<std::string>& productIdentifiers)
{
    return std::shared_ptr<LocalStoreProductsRequest>(new (std::nothrow)
                                                          LocalStoreProductsRequest(productIdentifiers));
}

void LocalStoreProductsRequest::start()
{
    std::shared_ptr<LocalStoreProductsRequest> self = shared_from_this();
    Director* director = Director::getInstance();
    if (Scheduler* scheduler = director ? director->getScheduler() : nullptr)
        scheduler->performFunctionInMainThread([self] { self->answer(); });
}

void LocalStoreProductsRequest::answer()
{
    if (!_delegate)
        return;
    const LocalStoreCatalogue catalogue = localStoreReadCatalogue();
    if (catalogue.requestFails) {
        LocalStoreError error;
        error.code = -1;
        error.localizedDescription = catalogue.requestError;
        _delegate->requestDidFailWithError(this, error);
        return;
    }
    LocalStoreProductsResponse response;
    for (const std::string& identifier : _productIdentifiers) {
        if (const LocalStoreCatalogueProduct* entry = catalogue.find(identifier))
            response.products.push_back(entry->product);
        else
            response.invalidProductIdentifiers.push_back(identifier);
    }
    _delegate->productsRequestDidReceiveResponse(this, response);
    if (_delegate)
        _delegate->requestDidFinish(this);
}

// ---- [TRANSACTIONS] -----------------------------------------------------------------------------

std::vector<unsigned char> LocalStoreTransaction::transactionReceipt() const
{
    if (transactionState != LocalStoreTransactionState::Purchased &&
        transactionState != LocalStoreTransactionState::Restored)
        return {};
    rapidjson::StringBuffer buffer;
    rapidjson::Writer<rapidjson::StringBuffer> writer(buffer);
    writer.StartObject();
    writer.Key("store");
    writer.String("local");
    writer.Key("transaction-id");
    const std::string& original =
        originalTransactionIdentifier.empty() ? transactionIdentifier : originalTransactionIdentifier;
    writer.String(original.c_str());
    writer.Key("product-id");
    writer.String(productIdentifier.c_str());
    writer.Key("purchase-date");
    writer.Int64(transactionDate);
    writer.EndObject();
    const char* text = buffer.GetString();
    return std::vector<unsigned char>(text, text + buffer.GetSize());
}

// ---- [QUEUE] ------------------------------------------------------------------------------------

LocalStorePaymentQueue* LocalStorePaymentQueue::defaultQueue()
{
    if (!s_localStoreQueue) {
        s_localStoreQueue = new (std::nothrow) LocalStorePaymentQueue();
        if (s_localStoreQueue)
            s_localStoreQueue->load();
    }
    return s_localStoreQueue;
}

void LocalStorePaymentQueue::destroyInstance()
{
    delete s_localStoreQueue;
    s_localStoreQueue = nullptr;
}

LocalStorePaymentQueue* LocalStorePaymentQueue::existingQueue()
{
    return s_localStoreQueue;
}

LocalStorePaymentQueue::LocalStorePaymentQueue() = default;

bool LocalStorePaymentQueue::canMakePayments()
{
    return localStoreReadCatalogue().canMakePayments;
}

std::string LocalStorePaymentQueue::cataloguePath()
{
    return localStoreWritable(kCatalogueFileName);
}

std::string LocalStorePaymentQueue::statePath()
{
    return localStoreWritable(kStateFileName);
}

void LocalStorePaymentQueue::load()
{
    const std::string path = statePath();
    rapidjson::Document doc;
    std::string reason;
    if (!shelljson::readFile(path, doc, &reason)) {
        if (reason != "missing")
            log("LocalStore: %s: ignored: %s", path.c_str(), reason.c_str());
        return;
    }
    if (const rapidjson::Value* next = shelljson::member(&doc, "nextSerial"); next && next->IsInt64())
        _nextSerial = std::max<long long>(1, next->GetInt64());
    if (const rapidjson::Value* list = shelljson::member(&doc, "transactions"); list && list->IsArray()) {
        for (const rapidjson::Value& item : list->GetArray()) {
            if (!item.IsObject() || _transactions.size() >= kLocalStoreMaxEntries)
                continue;
            LocalStoreTransaction t;
            t.transactionIdentifier = localStoreString(item, "id");
            t.productIdentifier = localStoreString(item, "product");
            const int state = shelljson::intValue(shelljson::member(&item, "state"));
            if (t.transactionIdentifier.empty() || state < 0 || state > 4)
                continue;
            t.transactionState = static_cast<LocalStoreTransactionState>(state);
            t.error.code = shelljson::intValue(shelljson::member(&item, "errorCode"));
            t.error.localizedDescription = localStoreString(item, "errorText");
            if (const rapidjson::Value* date = shelljson::member(&item, "date"); date && date->IsInt64())
                t.transactionDate = date->GetInt64();
            t.originalTransactionIdentifier = localStoreString(item, "original");
            _transactions.push_back(t);
        }
    }
    if (const rapidjson::Value* list = shelljson::member(&doc, "purchases"); list && list->IsArray()) {
        for (const rapidjson::Value& item : list->GetArray()) {
            if (!item.IsObject() || _history.size() >= kLocalStoreMaxEntries)
                continue;
            Purchase purchase;
            purchase.transactionIdentifier = localStoreString(item, "id");
            purchase.productIdentifier = localStoreString(item, "product");
            if (const rapidjson::Value* date = shelljson::member(&item, "date"); date && date->IsInt64())
                purchase.date = date->GetInt64();
            if (!purchase.transactionIdentifier.empty())
                _history.push_back(purchase);
        }
    }
    // Payments the last run left in progress go on now.
    for (const LocalStoreTransaction& t : _transactions) {
        if (t.transactionState == LocalStoreTransactionState::Purchasing) {
            const std::string identifier = t.transactionIdentifier;
            post([identifier](LocalStorePaymentQueue* queue) { queue->applyOutcome(identifier); });
        }
    }
}

void LocalStorePaymentQueue::save()
{
    rapidjson::Document doc;
    doc.SetObject();
    auto& alloc = doc.GetAllocator();
    doc.AddMember("nextSerial", rapidjson::Value(static_cast<int64_t>(_nextSerial)), alloc);
    rapidjson::Value list(rapidjson::kArrayType);
    for (const LocalStoreTransaction& t : _transactions) {
        rapidjson::Value item(rapidjson::kObjectType);
        item.AddMember("id", rapidjson::Value(t.transactionIdentifier.c_str(), alloc), alloc);
        item.AddMember("product", rapidjson::Value(t.productIdentifier.c_str(), alloc), alloc);
        item.AddMember("state", static_cast<int>(t.transactionState), alloc);
        item.AddMember("errorCode", rapidjson::Value(static_cast<int64_t>(t.error.code)), alloc);
        item.AddMember("errorText", rapidjson::Value(t.error.localizedDescription.c_str(), alloc), alloc);
        item.AddMember("date", rapidjson::Value(static_cast<int64_t>(t.transactionDate)), alloc);
        item.AddMember("original", rapidjson::Value(t.originalTransactionIdentifier.c_str(), alloc), alloc);
        list.PushBack(item, alloc);
    }
    doc.AddMember("transactions", list, alloc);
    rapidjson::Value purchases(rapidjson::kArrayType);
    for (const Purchase& p : _history) {
        rapidjson::Value item(rapidjson::kObjectType);
        item.AddMember("id", rapidjson::Value(p.transactionIdentifier.c_str(), alloc), alloc);
        item.AddMember("product", rapidjson::Value(p.productIdentifier.c_str(), alloc), alloc);
        item.AddMember("date", rapidjson::Value(static_cast<int64_t>(p.date)), alloc);
        purchases.PushBack(item, alloc);
    }
    doc.AddMember("purchases", purchases, alloc);
    const std::string text = shelljson::stringify(doc);
    std::string reason;
    const std::string path = statePath();
    if (!writeFileAtomically(path, text.data(), text.size(), &reason))
        log("LocalStore: %s not saved: %s", path.c_str(), reason.c_str());
}

std::string LocalStorePaymentQueue::nextIdentifier()
{
    return "LS-" + std::to_string(localStoreNow()) + "-" + std::to_string(_nextSerial++);
}

LocalStoreTransaction* LocalStorePaymentQueue::find(const std::string& identifier)
{
    for (LocalStoreTransaction& t : _transactions) {
        if (t.transactionIdentifier == identifier)
            return &t;
    }
    return nullptr;
}

void LocalStorePaymentQueue::post(std::function<void(LocalStorePaymentQueue*)> step)
{
    LocalStorePaymentQueue* self = this;
    localStorePostToMain(_alive, [self, step] { step(self); });
}

void LocalStorePaymentQueue::addTransactionObserver(LocalStoreTransactionObserver* observer)
{
    if (!observer || std::find(_observers.begin(), _observers.end(), observer) != _observers.end())
        return;
    _observers.push_back(observer);
    post([observer](LocalStorePaymentQueue* queue) {
        std::vector<LocalStoreTransaction> pending;
        for (const LocalStoreTransaction& t : queue->_transactions) {
            if (t.transactionState != LocalStoreTransactionState::Purchasing)
                pending.push_back(t);
        }
        if (!pending.empty())
            queue->deliver(pending, observer);
    });
}

void LocalStorePaymentQueue::removeTransactionObserver(LocalStoreTransactionObserver* observer)
{
    _observers.erase(std::remove(_observers.begin(), _observers.end(), observer), _observers.end());
}

void LocalStorePaymentQueue::deliver(const std::vector<LocalStoreTransaction>& transactions,
                                     LocalStoreTransactionObserver* only)
{
    // An observer may add or remove observers (itself included) while it is told.
    const std::vector<LocalStoreTransactionObserver*> observers = _observers;
    for (LocalStoreTransactionObserver* observer : observers) {
        if (only && observer != only)
            continue;
        if (std::find(_observers.begin(), _observers.end(), observer) == _observers.end())
            continue;
        observer->paymentQueueUpdatedTransactions(this, transactions);
    }
}

void LocalStorePaymentQueue::addPayment(const std::string& productIdentifier)
{
    ENGINE_FAIL_IF(_transactions.size() >= kLocalStoreMaxEntries, ,
                   "LocalStore: %zu transactions are unfinished; the payment is refused",
                   _transactions.size());
    LocalStoreTransaction t;
    t.transactionIdentifier = nextIdentifier();
    t.productIdentifier = productIdentifier;
    t.transactionState = LocalStoreTransactionState::Purchasing;
    t.transactionDate = localStoreNow();
    _transactions.push_back(t);
    save();
    const std::string identifier = t.transactionIdentifier;
    post([t, identifier](LocalStorePaymentQueue* queue) {
        queue->deliver({t});
        queue->post([identifier](LocalStorePaymentQueue* q) { q->applyOutcome(identifier); });
    });
}

void LocalStorePaymentQueue::applyOutcome(const std::string& identifier)
{
    LocalStoreTransaction* t = find(identifier);
    if (!t || t->transactionState != LocalStoreTransactionState::Purchasing)
        return;
    const LocalStoreCatalogue catalogue = localStoreReadCatalogue();
    const LocalStoreCatalogueProduct* entry = catalogue.find(t->productIdentifier);
    if (!entry) {
        t->transactionState = LocalStoreTransactionState::Failed;
        t->error.code = 0;
        t->error.localizedDescription = "The product is not available in the store";
    } else {
        t->transactionState = entry->outcome;
        if (entry->outcome == LocalStoreTransactionState::Failed) {
            t->error.code = entry->errorCode;
            t->error.localizedDescription = entry->errorCode == 2 ? "Payment cancelled" : "Payment failed";
        }
    }
    const LocalStoreTransaction copy = *t;
    save();
    deliver({copy});
}

void LocalStorePaymentQueue::finishTransaction(const LocalStoreTransaction& transaction)
{
    auto it = std::find_if(_transactions.begin(), _transactions.end(), [&](const LocalStoreTransaction& t) {
        return t.transactionIdentifier == transaction.transactionIdentifier;
    });
    if (it == _transactions.end())
        return;
    ENGINE_FAIL_IF(it->transactionState == LocalStoreTransactionState::Purchasing, ,
                   "LocalStore: transaction %s is still in progress and cannot be finished",
                   it->transactionIdentifier.c_str());
    if (it->transactionState == LocalStoreTransactionState::Purchased &&
        _history.size() < kLocalStoreMaxEntries)
        _history.push_back({it->transactionIdentifier, it->productIdentifier, it->transactionDate});
    _transactions.erase(it);
    save();
}

void LocalStorePaymentQueue::restoreCompletedTransactions()
{
    post([](LocalStorePaymentQueue* queue) {
        const LocalStoreCatalogue catalogue = localStoreReadCatalogue();
        if (catalogue.restoreFails) {
            LocalStoreError error;
            error.code = 0;
            error.localizedDescription = catalogue.restoreError;
            const std::vector<LocalStoreTransactionObserver*> observers = queue->_observers;
            for (LocalStoreTransactionObserver* observer : observers)
                observer->paymentQueueRestoreCompletedTransactionsFailedWithError(queue, error);
            return;
        }
        std::vector<LocalStoreTransaction> restored;
        for (const Purchase& purchase : queue->_history) {
            if (queue->_transactions.size() >= kLocalStoreMaxEntries)
                break;
            LocalStoreTransaction t;
            t.transactionIdentifier = queue->nextIdentifier();
            t.productIdentifier = purchase.productIdentifier;
            t.transactionState = LocalStoreTransactionState::Restored;
            t.transactionDate = purchase.date;
            t.originalTransactionIdentifier = purchase.transactionIdentifier;
            queue->_transactions.push_back(t);
            restored.push_back(t);
        }
        queue->save();
        if (!restored.empty())
            queue->deliver(restored);
        const std::vector<LocalStoreTransactionObserver*> observers = queue->_observers;
        for (LocalStoreTransactionObserver* observer : observers) {
            if (std::find(queue->_observers.begin(), queue->_observers.end(), observer) !=
                queue->_observers.end())
                observer->paymentQueueRestoreCompletedTransactionsFinished(queue);
        }
    });
}

} // namespace engine

// IOSiAP: the purchase flow over the local store (see IOSiAP.h).
#include "IOSiAP.h"

#include <algorithm>
#include <cstdio>

#include "AlertView.h"
#include "foundation/base/Log.h"

namespace engine {

namespace {

const char* const kIapTitle = "提示";
const char* const kIapCloseButton = "关闭";

// Only the button label is looked up here; a caller that wants its title localised does that
// itself, as requestDidFailWithError does.
void iapAlert(const std::string& title, const std::string& message)
{
    AlertView::show(title, message, AlertView::localizedString(kIapCloseButton));
}

// The body of a single-quoted script string literal.
std::string iapScriptStringBody(const std::string& text)
{
    std::string out;
    out.reserve(text.size());
    for (size_t i = 0; i < text.size(); ++i) {
        // Where char is signed, bytes from 0x80 up would be negative and pass the "below 0x20"
        // test; as unsigned values they are copied unchanged and UTF-8 text survives.
        const unsigned char c = static_cast<unsigned char>(text[i]);
        if (c == '\\' || c == '\'' || c == '"') {
            out += '\\';
            out += static_cast<char>(c);
        } else if (c < 0x20 || c == 0x7f || c == '<' || c == '>') {
            char escaped[8];
            // A line feed becomes \x0a and '<' becomes \x3c: four characters and the terminator,
            // well inside the buffer.
            std::snprintf(escaped, sizeof escaped, "\\x%02x", c);
            out += escaped;
        } else if (c == 0xe2 && i + 2 < text.size() && static_cast<unsigned char>(text[i + 1]) == 0x80 &&
                   (static_cast<unsigned char>(text[i + 2]) == 0xa8 ||
                    static_cast<unsigned char>(text[i + 2]) == 0xa9)) {
            // U+2028 and U+2029 end a line inside older script engines' literals.
            out += static_cast<unsigned char>(text[i + 2]) == 0xa8 ? "\\u2028" : "\\u2029";
            // Together with the loop's own step this passes all three bytes of the sequence.
            i += 2;
        } else {
            out += static_cast<char>(c);
        }
    }
    return out;
}

// Two items "a" and "b" give "(a, b)"; an empty list gives "()".
std::string iapJoin(const std::vector<std::string>& items)
{
    std::string out = "(";
    for (size_t i = 0; i < items.size(); ++i) {
        if (i)
            out += ", ";
        out += items[i];
    }
    return out + ")";
}

} // namespace

// The requests and the queue hold this object as delegate and observer, so both ties are cut
// before it goes. The observer is removed only if goBuy added it and a queue still exists.
IOSiAP::~IOSiAP()
{
    for (auto& request : _requests)
        request->cancel();
    _requests.clear();
    if (_observing) {
        if (LocalStorePaymentQueue* queue = LocalStorePaymentQueue::existingQueue())
            queue->removeTransactionObserver(this);
    }
}

// Stage "checkPayments" without data gives
// jsbHelper.event.emit('iapCallBack',{s:'checkPayments'}); with data, a "d" member follows. Null
// leaves "d" out, while an empty string still writes d:''. Both values are escaped, so neither can
// end its literal early.
std::string IOSiAP::eventScript(const std::string& stage, const std::string* data)
{
    std::string script = "jsbHelper.event.emit('iapCallBack',{s:'" + iapScriptStringBody(stage) + "'";
    if (data)
        script += ",d:'" + iapScriptStringBody(*data) + "'";
    return script + "});";
}

void IOSiAP::emit(const std::string& stage, const std::string* data)
{
    // The hook is a callable that takes the script text; while it is unset, events are dropped and
    // the purchase goes on.
    if (_rootViewController)
        _rootViewController(eventScript(stage, data));
}

// Starts a purchase that the callbacks below carry on: the product answer queues the payment, and
// the queue's updates then report how it ended. Scripts follow it through the emitted stages.
void IOSiAP::goBuy(const std::string& productIdentifier)
{
    // Set before anything else, since RequestProductData asks for this identifier and the answer
    // is matched against it.
    _PID = productIdentifier;
    emit("checkPayments");
    if (!LocalStorePaymentQueue::canMakePayments()) {
        log("不允许程序内付费购买");
        iapAlert(kIapTitle, "你没允许应用程序内购买");
        return;
    }
    emit("canMakePayments");
    log("允许程序内付费购买");
    RequestProductData();
    if (LocalStorePaymentQueue* queue = LocalStorePaymentQueue::defaultQueue()) {
        queue->addTransactionObserver(this);
        _observing = true;
    }
}

void IOSiAP::RequestProductData()
{
    log("请求对应的产品信息...");
    emit("RequestProductData");
    std::shared_ptr<LocalStoreProductsRequest> request = LocalStoreProductsRequest::create({_PID});
    if (!request)
        return;
    request->setDelegate(this);
    // Held before start, so a callback that arrives during start already finds the request in the
    // list to release.
    _requests.push_back(request);
    request->start();
}

// Matches by address, and a request not in the list changes nothing. This may drop the last
// reference, so callers do it last and do not touch the request afterwards.
void IOSiAP::releaseRequest(LocalStoreProductsRequest* request)
{
    _requests.erase(std::remove_if(_requests.begin(), _requests.end(),
                                   [request](const std::shared_ptr<LocalStoreProductsRequest>& held) {
                                       return held.get() == request;
                                   }),
                    _requests.end());
}

void IOSiAP::productsRequestDidReceiveResponse(LocalStoreProductsRequest* request,
                                               const LocalStoreProductsResponse& response)
{
    emit("didReceiveResponse");
    log("收到产品反馈信息...");
    // These are the identifiers the store rejected, not the ones it found.
    log("产品Product ID:%s", iapJoin(response.invalidProductIdentifiers).c_str());
    log("产品付费数量: %lu", static_cast<unsigned long>(response.products.size()));
    if (response.products.empty()) {
        iapAlert(kIapTitle, "商品信息读取错误 请稍候再试");
        releaseRequest(request);
        return;
    }
    const LocalStoreProduct* wanted = nullptr;
    for (const LocalStoreProduct& product : response.products) {
        log("product info");
        log("SKProduct 描述信息%s", product.description().c_str());
        log("产品标题 %s", product.localizedTitle.c_str());
        log("产品描述信息: %s", product.localizedDescription.c_str());
        log("价格: %s", product.price.c_str());
        log("Product id: %s", product.productIdentifier.c_str());
        // The loop runs on after a match because it also logs each product; with duplicates the
        // last match wins.
        if (product.productIdentifier == _PID)
            wanted = &product;
    }
    // A later "pay" may have changed the product this answer no longer fits: the player is told
    // as for an unknown product, and nothing is bought.
    if (!wanted) {
        iapAlert(kIapTitle, "商品信息读取错误 请稍候再试");
        releaseRequest(request);
        return;
    }
    log("发送购买请求...");
    emit("addPayment");
    // `wanted` points into the response, so the payment is queued before the request is released.
    if (LocalStorePaymentQueue* queue = LocalStorePaymentQueue::defaultQueue())
        queue->addPayment(wanted->productIdentifier);
    releaseRequest(request);
}

void IOSiAP::requestDidFailWithError(LocalStoreProductsRequest* request, const LocalStoreError&)
{
    log("弹出错误信息..");
    iapAlert(AlertView::localizedString(kIapTitle), "网络错误 请检查您的网络或稍候再试");
    releaseRequest(request);
}

// Nothing is released here; the response and error callbacks each do that for their own request.
void IOSiAP::requestDidFinish(LocalStoreProductsRequest*)
{
    log("反馈信息结束...");
}

// Purchased, restored and failed transactions are finished here; purchasing and deferred ones stay
// in the queue for a later update.
void IOSiAP::paymentQueueUpdatedTransactions(LocalStorePaymentQueue* queue,
                                             const std::vector<LocalStoreTransaction>& transactions)
{
    for (const LocalStoreTransaction& transaction : transactions) {
        switch (transaction.transactionState) {
        case LocalStoreTransactionState::Purchased:
            log("购买完成 %s", transaction.productIdentifier.c_str());
            // Scripts are sent the receipt before the transaction is finished.
            completeTransaction(transaction);
            queue->finishTransaction(transaction);
            break;
        case LocalStoreTransactionState::Restored:
            log("恢复成功 %s", transaction.productIdentifier.c_str());
            queue->finishTransaction(transaction);
            break;
        case LocalStoreTransactionState::Failed:
            log("交易失败 %s", transaction.productIdentifier.c_str());
            failedTransaction(transaction);
            queue->finishTransaction(transaction);
            emit("SKPaymentTransactionStateFailed");
            break;
        case LocalStoreTransactionState::Purchasing:
            log("交易商品添加进列表 %s", transaction.productIdentifier.c_str());
            break;
        case LocalStoreTransactionState::Deferred:
            break;
        }
    }
}

void IOSiAP::paymentQueueRestoreCompletedTransactionsFinished(LocalStorePaymentQueue*) {}

void IOSiAP::paymentQueueRestoreCompletedTransactionsFailedWithError(LocalStorePaymentQueue*,
                                                                     const LocalStoreError&)
{
    log("-------paymentQueue----");
}

void IOSiAP::completeTransaction(const LocalStoreTransaction& transaction)
{
    log("completeTransaction...");
    if (transaction.productIdentifier.empty())
        return;
    const std::vector<unsigned char> receipt = transaction.transactionReceipt();
    // The receipt is binary, so it travels to the scripts as Base64, whose characters pass through
    // the literal's escaping unchanged.
    const std::string encoded = encode(receipt.data(), receipt.size());
    emit("completeTransaction", &encoded);
}

void IOSiAP::failedTransaction(const LocalStoreTransaction& transaction)
{
    log("失败 %ld", transaction.error.code);
    // Code 2 is logged without an alert; the scripts still get the failed event from the caller.
    if (transaction.error.code != 2) {
        iapAlert(kIapTitle, "购买失败，请检查您的网络并确认您当前登录的AppStore账号允许购买。\n"
                            "Payment failed,please check your network and AppStore account");
    }
}

// Base64 with padding: each three bytes become four characters. The single byte 0x4d gives "TQ==",
// and 0x4d 0x61 gives "TWE=". Length zero reads nothing and returns an empty string.
std::string IOSiAP::encode(const unsigned char* bytes, size_t length)
{
    static const char alphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    std::string out;
    // Rounds up to whole groups: 4 bytes need (4 + 2) / 3 * 4 = 8 characters.
    out.reserve((length + 2) / 3 * 4);
    for (size_t i = 0; i < length; i += 3) {
        const size_t left = length - i;
        const unsigned b0 = bytes[i];
        // Bytes past the end count as zero, so the last group never reads beyond the input.
        const unsigned b1 = left > 1 ? bytes[i + 1] : 0;
        const unsigned b2 = left > 2 ? bytes[i + 2] : 0;
        out += alphabet[b0 >> 2];
        out += alphabet[((b0 & 0x03) << 4) | (b1 >> 4)];
        out += left > 1 ? alphabet[((b1 & 0x0f) << 2) | (b2 >> 6)] : '=';
        out += left > 2 ? alphabet[b2 & 0x3f] : '=';
    }
    return out;
}

} // namespace engine

// The purchase flow behind the "pay" command over the shell's local store, seen from scripts:
// the events of a purchase that succeeds, fails, is cancelled, is not allowed or finds no
// product, restoring finished purchases, an unfinished transaction that outlives the program,
// the receipt's encoding, and event texts that no data can break out of.
#include <gtest/gtest.h>

#include "IOSiAP.h"
#include "LocalStore.h"
#include "NetScriptSupport.h"
#include "RootViewController.h"
#include "scripting/js-bindings/manual/js_manual_conversions.h"

namespace {

// The stages a purchase reports before the store has answered, joined by commas as stages() joins
// them. A case appends its own tail, which starts with a comma, or an empty one when nothing
// further may come.
constexpr const char* kPurchaseStart =
    "iapCallBack:checkPayments,iapCallBack:canMakePayments,iapCallBack:RequestProductData";

class StorePurchaseTest : public netscript::NetScriptTest {
protected:
    // The base SetUp runs first, since run() needs its runtime. pay() goes through the static
    // method bridge as a game script would and hands back the command's text answer.
    // receiptOf(index) counts completeTransaction events alone, so receiptOf(0) is the first
    // finished purchase wherever it stands in the event list; its data is base64 over JSON and is
    // decoded before parsing.
    void SetUp() override
    {
        NetScriptTest::SetUp();
        run(R"(
            function pay(id) {
                return new JavaScriptObjCBridge().callStaticMethod("RootViewController", "jsbHelper:",
                                                                   JSON.stringify({act: "pay", proid: id}));
            }
            function receiptOf(index) {
                var events = jsbHelper.event.emitted.filter(function (e) { return e.data.s === "completeTransaction"; });
                return JSON.parse(netlog.fromBase64(events[index].data.d));
            }
        )");
    }

    // Replaces the whole catalogue, as "wb" truncates. The ASSERT leaves this helper and not the
    // test that called it, so a test goes on after a failed open and fails again on what it
    // expects.
    void writeCatalogue(const std::string& json)
    {
        FILE* file = std::fopen(engine::LocalStorePaymentQueue::cataloguePath().c_str(), "wb");
        ASSERT_NE(file, nullptr);
        std::fputs(json.c_str(), file);
        std::fclose(file);
    }

    // The extra text is put right behind the opening brace, so it must be empty or whole members
    // with a trailing comma: "canMakePayments": false, gives {"canMakePayments": false,"products":
    // [...]}.
    void writeStandardCatalogue(const std::string& extra = "")
    {
        // The products without an outcome are the ones the tests expect to be bought. gem.none is
        // left out, because a case below asks for a product the store does not have.
        writeCatalogue("{" + extra + R"("products": [
            {"productIdentifier": "gem.60", "localizedTitle": "60 gems", "localizedDescription": "A pouch",
             "price": "6.00"},
            {"productIdentifier": "gem.120", "localizedTitle": "120 gems", "price": "12.00"},
            {"productIdentifier": "gem.fail", "outcome": "failed", "errorCode": 0, "price": "1.00"},
            {"productIdentifier": "gem.cancel", "outcome": "cancelled", "price": "1.00"}]})");
    }

    // The events since the list was last emptied, as one text; it is empty when there were none.
    std::string stages() { return value("jsbHelper.event.stages()"); }
    // Reads the saved state from disk, so a test sees what a later queue would find and not what
    // this one holds in memory.
    std::string stateFile() { return test::readFile(engine::LocalStorePaymentQueue::statePath()); }
};

TEST_F(StorePurchaseTest, ASuccessfulPurchaseReportsEveryStageAndItsReceipt)
{
    writeStandardCatalogue();
    // Started before the purchase, so that the search for the receipt covers what was logged
    // during the whole flow.
    test::LogCapture capture;
    EXPECT_EQ(value("pay('gem.60')"), "{\"res\":\"1\",\"act\":\"pay\"}");
    // Events are evaluated on a later turn of the main thread, never inside the command.
    EXPECT_EQ(stages(), "");
    ASSERT_TRUE(pumpUntil("jsbHelper.event.stages().indexOf('completeTransaction') >= 0"));
    // The full list is compared, which fixes the order and also fails on a repeated or extra
    // stage.
    EXPECT_EQ(stages(),
              std::string(kPurchaseStart) +
                  ",iapCallBack:didReceiveResponse,iapCallBack:addPayment,iapCallBack:completeTransaction");
    EXPECT_EQ(value("receiptOf(0)['product-id']"), "gem.60");
    // Index 5 is completeTransaction: three starting stages at 0 to 2, didReceiveResponse at 3,
    // addPayment at 4. An empty receipt would fail the next check too, as an empty text is found
    // at position 0.
    const std::string receipt = value("jsbHelper.event.emitted[5].data.d");
    EXPECT_EQ(capture.take().find(receipt), std::string::npos) << "the receipt was logged";
    // Finished: nothing is left unfinished, the purchase is in the history.
    EXPECT_TRUE(engine::LocalStorePaymentQueue::defaultQueue()->transactions().empty());
    // The opening bracket followed at once by an entry shows that the history is not empty.
    EXPECT_NE(stateFile().find("\"purchases\":[{\"id\":"), std::string::npos) << stateFile();
}

TEST_F(StorePurchaseTest, FailuresCancellationsAndRefusalsEndAsThePlayerIsTold)
{
    // Failed and cancelled purchases end in the same event, so only the alert tells them apart. A
    // null alert means that none may be logged.
    const struct {
        const char* name;
        const char* catalogueExtra;
        const char* product;
        const char* stagesAfterStart;
        const char* alert;
    } cases[] = {
        {"failed", "", "gem.fail",
         ",iapCallBack:didReceiveResponse,iapCallBack:addPayment,"
         "iapCallBack:SKPaymentTransactionStateFailed",
         "购买失败"},
        {"cancelled", "", "gem.cancel",
         ",iapCallBack:didReceiveResponse,iapCallBack:addPayment,"
         "iapCallBack:SKPaymentTransactionStateFailed",
         nullptr},
        {"unknown product", "", "gem.none", ",iapCallBack:didReceiveResponse", "商品信息读取错误 请稍候再试"},
        {"request error", "\"requestError\": \"offline\",", "gem.60", "",
         "网络错误 请检查您的网络或稍候再试"},
    };
    for (const auto& c : cases) {
        // Written anew for each case, so the request error of one case cannot stay for another.
        writeStandardCatalogue(c.catalogueExtra);
        // The cases share one runtime; without this, stages() would begin with the events of the
        // case before.
        run("jsbHelper.event.emitted = [];");
        test::LogCapture capture;
        run(std::string("pay('") + c.product + "');");
        const std::string expected = std::string(kPurchaseStart) + c.stagesAfterStart;
        // For the request error the expected text is complete once the three starting stages are
        // in, possibly before the error itself. The frames after the wait give the alert time to
        // be logged, and let a surplus event show up in the second comparison.
        EXPECT_TRUE(pumpUntil("jsbHelper.event.stages() === '" + expected + "'")) << c.name;
        pumpFrames(netscript::kQueuedFrames);
        EXPECT_EQ(stages(), expected) << c.name;
        const std::string log = capture.take();
        if (c.alert)
            EXPECT_NE(log.find(std::string("Alert: 提示: ") + c.alert), std::string::npos) << c.name << log;
        else
            EXPECT_EQ(log.find("Alert: "), std::string::npos) << c.name << log;
        // A purchase that did not succeed must leave the queue as well, or it would be delivered
        // again later.
        EXPECT_TRUE(engine::LocalStorePaymentQueue::defaultQueue()->transactions().empty()) << c.name;
    }
}

TEST_F(StorePurchaseTest, AnAnswerForAProductNoLongerWantedBuysNothing)
{
    writeStandardCatalogue();
    test::LogCapture capture;
    // The second pay replaces the product before the first answer arrives.
    run("pay('gem.60'); pay('gem.120');");
    // The frames after the first completion are there for a second payment, which would otherwise
    // come too late to be counted.
    ASSERT_TRUE(pumpUntil("jsbHelper.event.stages().indexOf('completeTransaction') >= 0"));
    pumpFrames(netscript::kQueuedFrames);
    EXPECT_EQ(
        value("jsbHelper.event.emitted.filter(function (e) { return e.data.s === 'addPayment'; }).length"),
        "1");
    EXPECT_EQ(value("receiptOf(0)['product-id']"), "gem.120");
    const std::string log = capture.take();
    // The answer for gem.60 no longer matches the wanted product, and the player gets the same
    // alert as for an unknown one.
    EXPECT_NE(log.find("Alert: 提示: 商品信息读取错误 请稍候再试"), std::string::npos) << log;
}

TEST_F(StorePurchaseTest, PaymentsThatAreNotAllowedStopAtTheCheck)
{
    writeStandardCatalogue("\"canMakePayments\": false,");
    test::LogCapture capture;
    run("pay('gem.60');");
    // Nothing further is expected, so there is no condition to wait for; a fixed number of frames
    // passes before the absence is checked.
    pumpFrames(netscript::kQueuedFrames);
    EXPECT_EQ(stages(), "iapCallBack:checkPayments");
    EXPECT_NE(capture.take().find("Alert: 提示: 你没允许应用程序内购买"), std::string::npos);
}

TEST_F(StorePurchaseTest, RestoredPurchasesAreFinishedWithoutAnEvent)
{
    writeStandardCatalogue();
    run("pay('gem.60');");
    ASSERT_TRUE(pumpUntil("jsbHelper.event.stages().indexOf('completeTransaction') >= 0"));
    const std::string before = stages();
    // Begins after the purchase is complete, so the text found below can only come from the
    // restore.
    test::LogCapture capture;
    engine::LocalStorePaymentQueue* queue = engine::LocalStorePaymentQueue::defaultQueue();
    queue->restoreCompletedTransactions();
    pumpFrames(netscript::kQueuedFrames);
    EXPECT_NE(capture.take().find("恢复成功 gem.60"), std::string::npos);
    EXPECT_EQ(stages(), before);
    EXPECT_TRUE(queue->transactions().empty());

    // The catalogue changes under a queue that already exists; the second restore has to notice
    // the new member.
    writeStandardCatalogue("\"restoreError\": \"no account\",");
    test::LogCapture failed;
    queue->restoreCompletedTransactions();
    pumpFrames(netscript::kQueuedFrames);
    EXPECT_NE(failed.take().find("-------paymentQueue----"), std::string::npos);
    EXPECT_EQ(stages(), before);
}

TEST_F(StorePurchaseTest, AnUnfinishedTransactionIsDeliveredAfterARestart)
{
    writeStandardCatalogue();
    run("pay('gem.60');");
    // The program ends right after the payment was queued, before the store answered.
    engine::LocalStorePaymentQueue* queue = nullptr;
    // The pump has to stop between the queueing of the payment and the store's answer. The
    // condition is therefore native, and it allows for a queue that is not there yet.
    ASSERT_TRUE(pumpUntilNative(
        [&] {
            queue = engine::LocalStorePaymentQueue::existingQueue();
            return queue && !queue->transactions().empty();
        },
        "the payment to be queued"));
    // Copied before the queue is destroyed, since its transactions go with it.
    const std::string unfinished = queue->transactions()[0].transactionIdentifier;
    engine::RootViewController::destroyPurchaseObject();
    engine::LocalStorePaymentQueue::destroyInstance();
    // Frames pass after both objects are gone, so an answer still on its way would show as an
    // event; indexOf gives -1 when there is none.
    pumpFrames(netscript::kQueuedFrames);
    EXPECT_EQ(value("jsbHelper.event.stages().indexOf('completeTransaction')"), "-1");
    // The record on disk keeps the identifier, which is how the delivery after the restart is
    // recognised as the same transaction.
    EXPECT_NE(stateFile().find("\"id\":\"" + unfinished + "\",\"product\":\"gem.60\",\"state\":0"),
              std::string::npos)
        << stateFile();

    // A new shell over the same writable path: the next purchase's observer gets the old one too.
    run("jsbHelper.event.emitted = [];");
    run("pay('gem.120');");
    ASSERT_TRUE(pumpUntil(
        "jsbHelper.event.emitted.filter(function (e) { return e.data.s === 'completeTransaction'; })"
        ".length === 2"));
    // The old transaction comes first and under its old identifier, so it was resumed and not
    // bought a second time.
    EXPECT_EQ(value("receiptOf(0)['transaction-id'] + ':' + receiptOf(0)['product-id']"),
              unfinished + ":gem.60");
    EXPECT_EQ(value("receiptOf(1)['product-id']"), "gem.120");
    // Just the first three stages are compared; where the old delivery falls among the later ones
    // is left open.
    EXPECT_EQ(value("jsbHelper.event.stages().split(',').slice(0, 3).join(',')"), kPurchaseStart);
    EXPECT_TRUE(engine::LocalStorePaymentQueue::defaultQueue()->transactions().empty());
}

TEST_F(StorePurchaseTest, ABadCatalogueIsAStoreWithoutProducts)
{
    // The text breaks off inside the array, so it cannot be parsed.
    writeCatalogue("{\"products\": [");
    test::LogCapture capture;
    run("pay('gem.60');");
    pumpFrames(netscript::kQueuedFrames);
    // The same stages as for an unknown product: the request is still answered, with nothing in it
    // to buy.
    EXPECT_EQ(stages(), std::string(kPurchaseStart) + ",iapCallBack:didReceiveResponse");
    const std::string log = capture.take();
    EXPECT_NE(log.find(engine::LocalStorePaymentQueue::cataloguePath() + ": ignored: not JSON"),
              std::string::npos)
        << log;
}

TEST(StoreReceiptTest, ReceiptsAreStandardBase64)
{
    // Lengths 0 to 6 pass through each padding: one byte left over ends in ==, two in =, none in
    // no padding. The last case reaches the two signs of the alphabet: fb ff splits into 62, 63
    // and 60, which are +, / and 8.
    const struct {
        const char* bytes;
        const char* encoded;
    } cases[] = {
        {"", ""},
        {"f", "Zg=="},
        {"fo", "Zm8="},
        {"foo", "Zm9v"},
        {"foob", "Zm9vYg=="},
        {"fooba", "Zm9vYmE="},
        {"foobar", "Zm9vYmFy"},
        {"\xfb\xff", "+/8="},
    };
    for (const auto& c : cases) {
        const std::string bytes = c.bytes;
        EXPECT_EQ(engine::IOSiAP::encode(reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size()),
                  c.encoded)
            << c.bytes;
    }
}

TEST_F(StorePurchaseTest, EventTextsCarryAnyDataAsData)
{
    // Holds a quote with closing brackets, a comment, a backslash, a line feed, U+2028, which
    // older JavaScript takes as a line end inside a string, a closing tag and a double quote.
    const std::string hostile = "x'});throw new Error('escaped');//\\\n\xe2\x80\xa8</script>\"";
    const std::string script = engine::IOSiAP::eventScript("completeTransaction", &hostile);
    JS::RootedValue ignored(cx());
    ASSERT_TRUE(eval(script.c_str(), &ignored));
    // One event means that the script ran as a single emit and the text was not executed.
    EXPECT_EQ(value("jsbHelper.event.emitted.length"), "1");
    std::string text;
    JS::RootedValue d(cx());
    ASSERT_TRUE(eval("jsbHelper.event.emitted[0].data.d", &d));
    ASSERT_TRUE(jsval_to_std_string(cx(), d, &text));
    EXPECT_EQ(text, hostile);
    // Without data the event has no d member at all, rather than an empty one.
    EXPECT_EQ(engine::IOSiAP::eventScript("addPayment"),
              "jsbHelper.event.emit('iapCallBack',{s:'addPayment'});");
}

} // namespace

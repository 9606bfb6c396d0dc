#include "TestProduct.h"
#include "support/CapturedLog.h"

#include "audioman/ZQ_InterComObject.h"
#include "engine/ZQ_ParameterInfo.h"

#include <gtest/gtest.h>

#include <cstring>
#include <mutex>
#include <thread>

namespace
{
void send(ZQ_InterComObject* interCom, const char* message)
{
    int32_t index = 0;
    interCom->setParameterComplex(&index, message, int32_t(std::strlen(message)) + 1);
}

// Reads what the editor would: the count, then that many messages under the process-wide lock.
std::vector<std::string> poll(ZQ_InterComObject* interCom)
{
    std::lock_guard guard(ZQ_InterComObject::processLock());
    std::vector<std::string> messages;
    int32_t waiting = int32_t(*static_cast<float*>(interCom->getParameterPointer(2)));
    for (int32_t i = 0; i < waiting; ++i)
        if (auto* text = static_cast<const char*>(interCom->getParameterData(1))) messages.emplace_back(text);
    return messages;
}
} // namespace

TEST(InterComTest, SixtyFourQueuedMessagesLeaveSixtyThreeForTheEditor)
{
    TestProduct product;
    product.start();
    ZQ_InterComObject* interCom = product.getInterCom();
    startLogCapture();
    for (int i = 0; i < 64; ++i)
        product.messageToInterCom("ViewMan", "COUNT", std::to_string(i).c_str());
    std::string log = capturedLog();
    EXPECT_NE(log.find("Too many messages queued"), std::string::npos);
    EXPECT_EQ(interCom->getWaitingCount(), 63);
    std::vector<std::string> messages = poll(interCom);
    ASSERT_EQ(messages.size(), 63u);
    EXPECT_EQ(messages.front(), "\\@ViewMan\\#COUNT\\+0");
    EXPECT_EQ(messages.back(), "\\@ViewMan\\#COUNT\\+62");
    EXPECT_EQ(interCom->getParameterData(1), nullptr);
    EXPECT_EQ(interCom->getWaitingCount(), 0);
}

TEST(InterComTest, ParametersReportTheRingLimits)
{
    TestProduct product;
    product.start();
    ZQ_InterComObject* interCom = product.getInterCom();
    EXPECT_STREQ(interCom->getParameterInfo(0)->key, "iMSG");
    EXPECT_EQ(interCom->getParameterInfo(0)->maxValue, 511.0f);
    EXPECT_EQ(interCom->getParameterInfo(1)->maxValue, 511.0f);
    EXPECT_EQ(interCom->getParameterInfo(2)->maxValue, 64.0f);
    EXPECT_EQ(interCom->getParameterInfo(3), nullptr);
    EXPECT_NE(product.findParameter("iCom", "MSGqd"), nullptr);
}

TEST(InterComTest, TypeNamesAreServedBeforeModulesByName)
{
    TestProduct product;
    product.start();
    std::vector<std::string> journal;
    product.module->journal = &journal;
    send(product.getInterCom(), "\\@PassThrough,AudioMan\\#SUBJ\\+hello");
    EXPECT_EQ(journal, (std::vector<std::string>{"manager", "module"}));
    EXPECT_EQ(product.received, (std::vector<std::string>{"AudioMan:SUBJ:hello"}));
    EXPECT_EQ(product.module->received, (std::vector<std::string>{"Pass:SUBJ:hello"}));
    EXPECT_EQ(product.getInterCom()->getMessageSubject(), nullptr);
    EXPECT_EQ(product.getInterCom()->getMessageText(), nullptr);
}

TEST(InterComTest, UnknownAddresseeIsLoggedAndOthersAreServed)
{
    TestProduct product;
    product.start();
    startLogCapture();
    send(product.getInterCom(), "\\@Nobody,Pass\\#S\\+t");
    std::string log = capturedLog();
    EXPECT_NE(log.find("ZQ_InterComObject::setParameterComplex addressee not found for name: \"Nobody\""),
              std::string::npos);
    EXPECT_EQ(product.module->received.size(), 1u);
}

TEST(InterComTest, OtherParametersIgnoreTexts)
{
    TestProduct product;
    product.start();
    int32_t index = 1;
    product.getInterCom()->setParameterComplex(&index, "\\@Pass\\#S\\+t", 12);
    EXPECT_TRUE(product.module->received.empty());
}

TEST(InterComTest, ParsingKeepsPlainBackslashesAndCutsLongFields)
{
    struct Case
    {
        const char* message;
        std::vector<std::string> addressees;
        const char* subject;
        const char* text;
    };
    std::string longName(40, 'a');
    std::string many = "\\@a,b,c,d,e,f,g,h,i,j\\#s\\+t";
    std::string longSubject = "\\@x\\#" + longName + "\\+t";
    const Case cases[] = {
        {"\\@ViewMan\\#LOAD\\+C:\\presets\\new.qmp", {"ViewMan"}, "LOAD", "C:\\presets\\new.qmp"},
        {"plain text", {}, "", "plain text"},
        {"\\#S\\+t\\@A,B", {"A", "B"}, "S", "t"},
        {many.c_str(), {"a", "b", "c", "d", "e", "f", "g", "h"}, "s", "t"},
        {longSubject.c_str(), {"x"}, "aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaa", "t"},
        {"\\@a\\\\#s", {"a\\"}, "s", ""},
    };
    for (const Case& c : cases)
    {
        ZQ_InterComObject::Parsed parsed;
        ZQ_InterComObject::parse(c.message, parsed);
        std::vector<std::string> names(parsed.addressees, parsed.addressees + parsed.numAddressees);
        EXPECT_EQ(names, c.addressees) << c.message;
        EXPECT_STREQ(parsed.subject, c.subject) << c.message;
        EXPECT_STREQ(parsed.text, c.text) << c.message;
    }
}

TEST(InterComTest, LongQueuedMessagesStayInTheirSlot)
{
    TestProduct product;
    product.start();
    std::string longText(2000, 'z');
    product.messageToInterCom("ViewMan", "BIG", longText.c_str());
    product.messageToInterCom("ViewMan", "NEXT", "x");
    std::vector<std::string> messages = poll(product.getInterCom());
    ASSERT_EQ(messages.size(), 2u);
    EXPECT_EQ(messages[0].size(), 511u);
    EXPECT_EQ(messages[1], "\\@ViewMan\\#NEXT\\+x");
}

TEST(InterComTest, EngineThreadsQueueWhileTheEditorPolls)
{
    TestProduct product;
    product.start();
    ZQ_InterComObject* interCom = product.getInterCom();
    size_t received = 0;
    std::thread audio(
        [&]
        {
            for (int i = 0; i < 200; ++i)
                interCom->queueMessage("ViewMan", "A", "x");
        });
    std::thread main(
        [&]
        {
            for (int i = 0; i < 200; ++i)
                interCom->queueMessage("ViewMan", "M", "y");
        });
    for (int i = 0; i < 50; ++i)
        received += poll(interCom).size();
    audio.join();
    main.join();
    received += poll(interCom).size();
    EXPECT_GT(received, 0u);
    EXPECT_LE(received, 400u);
    EXPECT_EQ(interCom->getWaitingCount(), 0);
}

#include "content/ZQ_SharedProgress.h"
#include "content/ZQ_ThreadContext.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <future>
#include <memory>
#include <system_error>
#include <vector>

using namespace ZQ_FileArchive;

namespace
{
// Serves the worker's requests as the archive receiver's timer would, until the job has finished.
void pumpUntilFinished(ThreadContext& context)
{
    while (context.state != ThreadContext::Finished)
    {
        context.serveRequest();
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    context.join();
}
} // namespace

TEST(SharedProgress, StartsEmptyAndKeepsOneLinePerChange)
{
    SharedProgress progress;
    EXPECT_EQ(progress.getMessage(), "");
    EXPECT_EQ(progress.getProgress(), 0.0f);
    EXPECT_EQ(progress.getCurrent(), 0);
    EXPECT_EQ(progress.getTotal(), 0);
    EXPECT_FALSE(progress.isFinished());

    progress.addMessage("Installing Echoes");
    progress.addMessage("Installing Echoes");
    EXPECT_EQ(progress.getMessage(), "Installing Echoes");
    progress.setProgress(42.5f);
    progress.setCurrent(2);
    progress.setTotal(7);
    progress.setFinished();
    EXPECT_EQ(progress.getProgress(), 42.5f);
    EXPECT_EQ(progress.getCurrent(), 2);
    EXPECT_EQ(progress.getTotal(), 7);
    EXPECT_TRUE(progress.isFinished());
}

TEST(ThreadContext, EachQuestionBlocksTheWorkerUntilTheGuiThreadAnswered)
{
    auto context = std::make_shared<InstallThreadContext>();
    auto progress = std::make_shared<SharedProgress>();
    std::atomic<int> answersSeen{0};
    int answers = 0; // written on the GUI thread only, read by the worker after each answer
    EXPECT_FALSE(context->serveRequest()); // nothing asked yet

    context->thread = std::thread(
        [context, progress, &answersSeen, &answers]
        {
            for (int question = 1; question <= 2; ++question)
            {
                context->runOnGuiThread([&answers, question] { answers += question; });
                answersSeen = answers;
            }
            context->overwriteMode = kOverwriteReplace;
            context->endJob(*progress);
        });

    for (int question = 1; question <= 2; ++question)
    {
        while (context->state != ThreadContext::RequestPending)
            std::this_thread::yield();
        std::this_thread::sleep_for(std::chrono::milliseconds(20)); // a worker that did not wait would run on
        EXPECT_EQ(answersSeen, question == 1 ? 0 : 1);
        EXPECT_TRUE(context->serveRequest());
        while (context->state == ThreadContext::RequestAnswered && answersSeen != (question == 1 ? 1 : 3))
            std::this_thread::yield();
    }
    pumpUntilFinished(*context);
    EXPECT_FALSE(context->serveRequest()); // each question was served once
    EXPECT_EQ(answersSeen, 3);
    EXPECT_TRUE(progress->isFinished());
    EXPECT_EQ(context->overwriteMode, kOverwriteReplace);

    bool completed = false;
    context->completion = [&completed] { completed = true; };
    context->finish();
    EXPECT_TRUE(completed);
}

TEST(ThreadContext, FinishingWithoutACompletionAndJoiningFromTheWorkerThrow)
{
    auto context = std::make_shared<InstallThreadContext>();
    EXPECT_THROW(context->finish(), std::bad_function_call);
    EXPECT_NO_THROW(context->join()); // no thread yet

    SharedProgress progress;
    std::error_code joinError;
    std::atomic<bool> assigned{false}; // the worker must see its own thread object in the context
    context->thread = std::thread(
        [&context, &joinError, &progress, &assigned]
        {
            while (!assigned)
                std::this_thread::yield();
            try
            {
                context->join();
            }
            catch (const std::system_error& error)
            {
                joinError = error.code();
            }
            context->endJob(progress);
        });
    assigned = true;
    pumpUntilFinished(*context);
    EXPECT_EQ(joinError, std::errc::resource_deadlock_would_occur);
}

TEST(ThreadContext, AWorkerHoldingTheLastShareEndsCleanly)
{
    std::atomic<bool> done{false};
    {
        auto context = std::make_shared<PackThreadContext>();
        context->thread = std::thread(
            [context, &done]() mutable
            {
                SharedProgress progress;
                context->endJob(progress);
                context.reset(); // the last share: the context goes on this thread
                done = true;
            });
    } // the starter let go without joining
    while (!done)
        std::this_thread::yield();
}

TEST(ThreadContext, QuestionsGoUnansweredOnceTheOwnerGoesAndTheWorkerIsJoined)
{
    const struct
    {
        const char* what;
        bool destroy; // the owner's share is the last (the worker holds none), else stopAskingAndJoin
    } cases[] = {{"stopped", false}, {"destroyed", true}};
    for (const auto& c : cases)
    {
        auto context = std::make_unique<ThreadContext>();
        ThreadContext& asked = *context;
        std::vector<bool> answers; // what runOnGuiThread returned, read after the join
        std::atomic<bool> ran{false};
        context->thread = std::thread(
            [&]
            {
                for (int question = 0; question < 2; ++question) // the second comes after the owner left
                    answers.push_back(asked.runOnGuiThread([&ran] { ran = true; }));
            });
        while (context->state != ThreadContext::RequestPending)
            std::this_thread::yield();

        // The owner's side runs apart, so that a worker left waiting fails the test instead of hanging it.
        std::promise<void> closed;
        std::thread owner(
            [&]
            {
                if (c.destroy)
                    context.reset();
                else
                    context->stopAskingAndJoin();
                closed.set_value();
            });
        if (closed.get_future().wait_for(std::chrono::seconds(60)) != std::future_status::ready)
        {
            ADD_FAILURE() << c.what << ": the owner still waits for its worker";
            owner.detach();
            return;
        }
        owner.join();
        EXPECT_EQ(answers, std::vector<bool>({false, false})) << c.what;
        EXPECT_FALSE(ran) << c.what << ": nothing is asked once the owner is gone";
        if (context)
        {
            EXPECT_FALSE(context->thread.joinable()) << c.what;
            EXPECT_EQ(context->state, ThreadContext::Running) << c.what;
            EXPECT_FALSE(context->serveRequest()) << c.what;
        }
    }
}

TEST(ProductIdentity, TakesTheInstancesNamesAndFlagWithMissingNamesEmpty)
{
    ZQ_FileArchive::ProductIdentity identity;
    identity.assign({"q-vo", "ZOF2", "ZOFc", 0x20500, 1});
    EXPECT_EQ(identity.makerWord, "q-vo");
    EXPECT_EQ(identity.folderName, "ZOF2");
    EXPECT_EQ(identity.productName, "ZOFc");
    EXPECT_EQ(identity.flag, 1);

    identity.assign({nullptr, "Other", nullptr, 0, 0});
    EXPECT_EQ(identity.makerWord, "");
    EXPECT_EQ(identity.folderName, "Other");
    EXPECT_EQ(identity.productName, "");
    EXPECT_EQ(identity.flag, 0);
}

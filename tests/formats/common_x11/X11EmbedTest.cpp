// The editor's child window speaks XEmbed with an embedder of another connection: it carries its
// _XEMBED_INFO from the start, takes the focus the embedder gives and takes away by XEmbed messages,
// and asks the embedder for the focus once it knows it is embedded.
#include "support/XEmbedEmbedder.h"

#include "platform/ZQ_X11Windows.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace
{
std::vector<ZQ_WindowEvent::Type> seen;

intptr_t recordingProc(ZQ_NativeWindow*, const ZQ_WindowEvent& event)
{
    if (event.type == ZQ_WindowEvent::SetFocus || event.type == ZQ_WindowEvent::KillFocus)
        seen.push_back(event.type);
    return 0;
}

class X11Embed : public testing::Test
{
  protected:
    void SetUp() override
    {
        if (!ZQ_X11Windows::displayAvailable()) GTEST_SKIP() << "no X display: run the tests under xvfb-run";
        ASSERT_TRUE(embedder.connected());
        ASSERT_TRUE(backend.registerClass("XEmbedTest", recordingProc));
        socket = embedder.createSocket(80, 60);
        seen.clear();
    }
    void TearDown() override { backend.unregisterClass("XEmbedTest"); }

    XEmbedEmbedder embedder;
    ZQ_X11Windows backend;
    uint32_t socket = 0;
};
} // namespace

TEST_F(X11Embed, TheChildCarriesItsInfoAndFollowsTheEmbeddersFocusMessages)
{
    std::unique_ptr<ZQ_NativeWindow> child = backend.createWindow("XEmbedTest", socket, 64, 48);
    ASSERT_TRUE(child);
    backend.sync();
    const std::optional<uint32_t> client = embedder.clientOf(socket);
    ASSERT_EQ(client, uint32_t(child->getHandle()));
    const std::optional<XEmbedEmbedder::Info> info = embedder.info(*client);
    ASSERT_TRUE(info) << "no _XEMBED_INFO on the client";
    EXPECT_EQ(info->version, 0u);
    EXPECT_EQ(info->flags, XEmbedEmbedder::mappedFlag);

    embedder.embed(socket, *client, *info);
    backend.sync();
    embedder.focusOut(*client);
    backend.sync();
    EXPECT_EQ(seen, (std::vector{ZQ_WindowEvent::SetFocus, ZQ_WindowEvent::KillFocus}));

    // Embedded, the child asks the embedder instead of taking the focus itself.
    child->setFocus();
    backend.sync();
    EXPECT_EQ(embedder.messagesTo(socket), std::vector<uint32_t>{XEmbedEmbedder::RequestFocus});
}

TEST_F(X11Embed, PopupsAreNoXEmbedClients)
{
    std::unique_ptr<ZQ_NativeWindow> popup = backend.createPopup("XEmbedTest", 10, 10, 40, 30);
    ASSERT_TRUE(popup);
    backend.sync();
    EXPECT_FALSE(embedder.info(uint32_t(popup->getHandle())));
}

#pragma once
// Soundset jobs run as the archive receiver runs them: a worker thread whose questions are served here,
// on the test's thread, by scripted dialog answers, until the job has finished.
#include "ArchiveFixture.h"
#include "content/ZQ_SharedProgress.h"
#include "content/ZQ_ThreadContext.h"
#include "platform/ZQ_ScriptedDialogs.h"
#include "platform/ZQ_Shell.h"

#include <boost/filesystem/operations.hpp>

#include <algorithm>
#include <chrono>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

// Keeps every message line, where the shared progress keeps only the last for its readers.
class RecordingProgress final : public ZQ_FileArchive::Progress
{
  public:
    void addMessage(const std::string& message) override
    {
        std::lock_guard lock(mutex);
        lines.push_back(message);
    }
    void setProgress(float percent) override { progress.setProgress(percent); }
    void setFinished() override { progress.setFinished(); }
    void setCurrent(int item) override { progress.setCurrent(item); }
    void setTotal(int items) override { progress.setTotal(items); }
    std::string getMessage() const override { return progress.getMessage(); }
    float getProgress() const override { return progress.getProgress(); }
    bool isFinished() const override { return progress.isFinished(); }
    int getCurrent() const override { return progress.getCurrent(); }
    int getTotal() const override { return progress.getTotal(); }

    std::vector<std::string> messages() const
    {
        std::lock_guard lock(mutex);
        return lines;
    }

  private:
    mutable std::mutex mutex;
    std::vector<std::string> lines;
    ZQ_FileArchive::SharedProgress progress;
};

// Records what the verify logs would open in the user's viewer.
class RecordingOpener final : public ZQ_Platform::AddressOpener
{
  public:
    RecordingOpener() { ZQ_Platform::setAddressOpener(this); }
    ~RecordingOpener() override { ZQ_Platform::setAddressOpener(nullptr); }
    RecordingOpener(const RecordingOpener&) = delete;
    RecordingOpener& operator=(const RecordingOpener&) = delete;
    int open(const std::string& address) override
    {
        opened.push_back(address);
        return 0;
    }
    std::vector<std::string> opened;
};

class SoundsetJobFixture : public ArchiveFixture
{
  protected:
    using Tree = std::map<std::string, std::string>; // relative path to content; "/" ends a folder

    static constexpr const char* config =
        R"({"type":"qvo-soundset","manufacturer":"q-vo","main_product":"ZOF2","sub_product":["ZOF2"],)"
        R"("min_product_version":"2.5.0","title":"Bright","revision":1})";

    // A preset of the product with its meta block.
    static std::string preset(const std::string& author = "Jo", const std::string& bank = "Warm",
                              const std::string& product = "ZOF2")
    {
        return "/*@Meta\n\nAuthor:\n'" + author + "'\n\nBank:\n'" + bank + "'\n\n*/\n#ZQ=" + product +
               "\n#cm=main\nvalue=1\n";
    }

    // The smallest soundset folder that passes verification.
    static Tree goodSoundset() { return {{"config.json", config}, {"Presets/ZOF2/Bank/Lead.qmp", preset()}}; }

    ZQ_Dialog::ScriptedDialogs dialogs;
    std::shared_ptr<RecordingProgress> progress = std::make_shared<RecordingProgress>();

    // Serves the worker's questions as the receiver's timer does, until the job has finished.
    static void runJob(ZQ_FileArchive::ThreadContext& context)
    {
        while (context.state != ZQ_FileArchive::ThreadContext::Finished)
        {
            context.serveRequest();
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        context.join();
    }

    // Runs body on the job's worker thread and serves it until the job has finished.
    template <typename Body> static void runWorker(ZQ_FileArchive::ThreadContext& context, Body body)
    {
        context.thread = std::thread(std::move(body));
        runJob(context);
    }

    static void writeTree(const boost::filesystem::path& root, const Tree& tree)
    {
        boost::filesystem::create_directories(root);
        for (const auto& [name, content] : tree)
            if (name.ends_with('/'))
                boost::filesystem::create_directories(root / name);
            else
                touch(root / name, content);
    }

    // Everything below root, folders ending in "/".
    static Tree readTree(const boost::filesystem::path& root)
    {
        Tree tree;
        boost::system::error_code error;
        for (boost::filesystem::recursive_directory_iterator item(root, error), end; !error && item != end;
             ++item)
        {
            const std::string name = boost::filesystem::relative(item->path(), root).string();
            if (boost::filesystem::is_directory(item->symlink_status()))
                tree[name + "/"] = "";
            else
                tree[name] = readFile(item->path());
        }
        return tree;
    }

    // Every entry of a package, folders ending in "/".
    static Tree readPackage(const boost::filesystem::path& path)
    {
        Tree tree;
        auto reader = openReader(path);
        if (reader == nullptr) return tree;
        for (const ZQ_FileArchive::Entry& entry : reader->getEntries())
            if (entry.isFile)
                tree[entry.path.string()] = text(*reader->readEntry(entry.path));
            else
                tree[entry.path.string() + "/"] = "";
        return tree;
    }

    // The names in a folder, not recursive.
    static std::vector<std::string> namesIn(const boost::filesystem::path& folder)
    {
        std::vector<std::string> names;
        for (const auto& item : boost::filesystem::directory_iterator(folder))
            names.push_back(item.path().filename().string());
        std::sort(names.begin(), names.end());
        return names;
    }

    boost::filesystem::path trash() const { return tmp / "home/.local/share/Trash/files"; }
};

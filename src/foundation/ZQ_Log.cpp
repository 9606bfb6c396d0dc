#include "foundation/ZQ_Log.h"

#include "foundation/ZQ_ArgList.h"
#include "foundation/ZQ_FormatWalk.h"
#include "foundation/ZQ_LogRing.h"
#include "foundation/ZQ_LogTesting.h"
#include "platform/ZQ_Debugger.h"
#include "platform/ZQ_KnownFolders.h"

#include <algorithm>
#include <atomic>
#include <bit>
#include <cfloat>
#include <cmath>
#include <cstring>
#include <fmt/format.h>
#include <mutex>
#include <string>

namespace ZQ_STD
{
namespace
{
constexpr std::int32_t kMessageLimit = 100000; // messages 0 to 100000 are written
constexpr std::size_t kLineLimit = 250;        // a line holding more characters is written out
// The checked characters stop at kLineLimit + 1; unchecked conversions append their whole text.
constexpr std::size_t kLineCapacity = 256 + kLongestNumberText;
constexpr const char* kLogFileName = "ZOF2.data.log";
constexpr const char* kMarkerFolder = "q-vo-log";
constexpr const char* kValueCheck = "logging";

struct LogState
{
    std::atomic<std::FILE*> file{nullptr};
    std::atomic<bool> lookedUp{false};
    std::mutex lookupMutex;
    std::atomic<std::int32_t> messages{0};
};
constinit LogState logState;

// The look-up's own notes go to the debugger output: a host's standard error sees them only with
// the debug log on.
void lookupNote(const char* format, const std::filesystem::path& path)
{
    ZQ_Platform::debugOutput(fmt::format(fmt::runtime(format), path.string()).c_str());
}

// The desktop's log file if the user set one up, else null (the debugger output).
std::FILE* findDesktopLog()
{
    const auto desktop = ZQ_Platform::knownFolder(ZQ_Platform::KnownFolder::Desktop);
    if (!desktop) return nullptr;
    std::filesystem::path path;
    std::FILE* existing = openLogFile(*desktop, path, false);
    lookupNote("checking deskTopFile at: {}\n", path);
    if (existing != nullptr)
    {
        std::fclose(existing);
        std::FILE* file = std::fopen(path.c_str(), "w");
        if (file != nullptr)
            lookupNote("deskTopFile found at: {}\n", path);
        else
            ZQ_Platform::debugOutput("deskTopFile write protected\n");
        return file;
    }
    std::error_code error;
    if (!std::filesystem::exists(std::filesystem::symlink_status(*desktop / kMarkerFolder, error)))
        return nullptr;
    std::FILE* file = openLogFile(*desktop / kMarkerFolder, path, true);
    ZQ_Platform::debugOutput("no deskTopFile found\n");
    return file;
}

// The first message of the process looks for the log file, exactly once even when several threads
// start logging together; later messages only read the flag.
std::FILE* logFile()
{
    if (!logState.lookedUp.load(std::memory_order_acquire))
    {
        std::lock_guard lock(logState.lookupMutex);
        if (!logState.lookedUp.load(std::memory_order_relaxed))
        {
            logState.file.store(findDesktopLog(), std::memory_order_relaxed);
            logState.lookedUp.store(true, std::memory_order_release);
        }
    }
    return logState.file.load(std::memory_order_relaxed);
}

// Narrowing as the hardware does it: doubles beyond the float range become infinite.
float toSingle(double value)
{
    if (std::isfinite(value) && std::fabs(value) > FLT_MAX)
        return std::copysign(INFINITY, static_cast<float>(value));
    return static_cast<float>(value);
}

// The conversions that differ from the formatter's, on top of an Output's text and conversion.
template <class Output> class LogConversions
{
  public:
    void number(double value, std::int32_t decimals)
    {
        switch (test_Float(toSingle(value), kValueCheck))
        {
        case 1:
            out().conversion("inf", 3);
            return;
        case 2:
            out().conversion("NaN", 3);
            return;
        default:
            char digits[kLongestNumberText];
            out().conversion(digits, printfdouble(digits, value, decimals));
        }
    }

    void vector(const void* values)
    {
        if (values == nullptr)
        {
            out().text("NULL", 4);
            return;
        }
        const float* four = static_cast<const float*>(values);
        for (int i = 0; i < 4; ++i)
        {
            if (i > 0) out().conversion(" ", 1);
            number(four[i], 2);
        }
    }

  private:
    Output& out() { return static_cast<Output&>(*this); }
};

// One message's line buffer on the caller's stack, handed out line by line.
class LogLine : public LogConversions<LogLine>
{
  public:
    explicit LogLine(std::FILE* file) : file_(file) {}

    void text(const char* chars, std::size_t n)
    {
        for (std::size_t i = 0; i < n; ++i)
        {
            const char c = chars[i];
            line_[length_++] = c;
            if (c == '\n' || c == '\r' || length_ > kLineLimit) writeOut();
        }
    }

    void conversion(const char* chars, std::size_t n)
    {
        static_assert(kLineCapacity >= static_cast<std::size_t>(kLongestNumberText));
        if (length_ + n > kLineCapacity)
            writeOut(); // a run of conversions without ordinary text between them
        std::memcpy(line_ + length_, chars, n);
        length_ += n;
    }

    // Every message written to the file ends in exactly one line feed and is on disk afterwards.
    void finish()
    {
        if (file_ == nullptr)
        {
            line_[length_++] = '\n';
            writeOut();
            return;
        }
        const char last = length_ > 0 ? line_[length_ - 1] : lastWritten_;
        if (last != 0 && last != '\n') line_[length_++] = '\n';
        writeOut();
        std::fflush(file_);
    }

  private:
    void writeOut()
    {
        if (length_ == 0) return;
        if (file_ != nullptr)
            std::fwrite(line_, 1, length_, file_);
        else
        {
            line_[length_] = 0;
            ZQ_Platform::debugOutput(line_);
        }
        lastWritten_ = line_[length_ - 1];
        length_ = 0;
    }

    std::FILE* file_;
    char line_[kLineCapacity + 2]; // + a closing line feed + the NUL for the debugger output
    std::size_t length_ = 0;
    char lastWritten_ = 0;
};

// The whole text of one message for a log ring; what does not fit a slot is cut.
class RingMessage : public LogConversions<RingMessage>
{
  public:
    void text(const char* chars, std::size_t n)
    {
        n = std::min(n, LogRing::slotSize - length_);
        std::memcpy(text_ + length_, chars, n);
        length_ += n;
    }
    void conversion(const char* chars, std::size_t n) { text(chars, n); }
    const char* data() const { return text_; }
    std::size_t size() const { return length_; }

  private:
    char text_[LogRing::slotSize];
    std::size_t length_ = 0;
};

bool countMessage()
{
    if (logState.messages.load(std::memory_order_relaxed) > kMessageLimit) return false;
    logState.messages.fetch_add(1, std::memory_order_relaxed);
    return true;
}

// False when the line is over the limit or nothing would read it.
bool openLine(std::FILE*& file)
{
    if (!countMessage()) return false;
    file = logFile();
    return file != nullptr || ZQ_Platform::debugOutputActive();
}
} // namespace

void writeLog(const char* format, ArgList& list)
{
    if (format == nullptr) return;
    if (LogRing* ring = LogRing::current())
    {
        RingMessage message;
        walkFormat(format, list, message);
        ring->push(message.data(), message.size());
        return;
    }
    std::FILE* file = nullptr;
    if (!openLine(file)) return;
    LogLine line(file);
    walkFormat(format, list, line);
    line.finish();
}

void writeLogText(const char* text, std::size_t length)
{
    std::FILE* file = nullptr;
    if (!openLine(file)) return;
    LogLine line(file);
    line.text(text, length);
    line.finish();
}

void logPrintf(const char* format, ...)
{
    ArgList list;
    va_list args;
    va_start(args, format);
    list.pack(format, args);
    va_end(args);
    writeLog(format, list);
}

void logFormatted(std::string_view format, std::string_view first, std::string_view second)
{
    std::string text;
    try
    {
        text = fmt::format(fmt::runtime(format), first, second);
    }
    catch (const fmt::format_error&)
    {
        text = format; // a broken pattern is logged as written rather than thrown at the caller
    }
    logPrintf("%s", text.c_str());
}

std::FILE* openLogFile(const std::filesystem::path& folder, std::filesystem::path& path, bool forWriting)
{
    path = folder / kLogFileName;
    lookupNote("log path:'{}'\n", path);
    return std::fopen(path.c_str(), forWriting ? "w" : "r");
}

int test_Float(float value, const char* checkName)
{
    if (checkName == nullptr) checkName = "NULL";
    const std::uint32_t bits = std::bit_cast<std::uint32_t>(value);
    const std::uint32_t exponent = (bits >> 23) & 0xFF;
    const std::uint32_t fraction = bits & 0x7FFFFF;
    if (exponent == 0xFF)
    {
        if (fraction != 0)
        {
            logPrintf("test_Float NaN at check %s", checkName);
            return 2;
        }
        logPrintf("test_Float infinity at check %s", checkName);
        return 1;
    }
    if (exponent == 0 && fraction != 0) logPrintf("test_Float denormal at check %s", checkName);
    if (std::fabs(value) > 100000.0f)
    {
        char text[256];
        std::snprintf(text, sizeof text, "%f - %s", value, checkName);
        logPrintf("test_Float BIGZAHL at %s", text);
        return 3;
    }
    return 0;
}

namespace LogTesting
{
void restart()
{
    std::lock_guard lock(logState.lookupMutex);
    if (std::FILE* file = logState.file.exchange(nullptr)) std::fclose(file);
    logState.lookedUp.store(false);
    logState.messages.store(0);
}

void lookUpNow()
{
    logFile();
}

void setMessageCount(std::int32_t count)
{
    logState.messages.store(count);
}
} // namespace LogTesting
} // namespace ZQ_STD

#pragma once
// The progress of a soundset job: written by its worker, read by the editor on the GUI thread.
#include <mutex>
#include <string>
#include <vector>

namespace ZQ_FileArchive
{
class Progress
{
  public:
    virtual ~Progress() = default;
    // Appends a line for the user unless it repeats the last one.
    virtual void addMessage(const std::string& message) = 0;
    virtual void setProgress(float percent) = 0; // of the current step, 0 to 100
    virtual void setFinished() = 0;
    virtual void setCurrent(int item) = 0; // from 1
    virtual void setTotal(int items) = 0;
    virtual std::string getMessage() const = 0; // the last line
    virtual float getProgress() const = 0;
    virtual bool isFinished() const = 0;
    virtual int getCurrent() const = 0;
    virtual int getTotal() const = 0;
};

// Held with shared ownership by the worker and whoever shows the job; every accessor locks.
class SharedProgress : public Progress
{
  public:
    void addMessage(const std::string& message) override;
    void setProgress(float percent) override;
    void setFinished() override;
    void setCurrent(int item) override;
    void setTotal(int items) override;
    std::string getMessage() const override;
    float getProgress() const override;
    bool isFinished() const override;
    int getCurrent() const override;
    int getTotal() const override;

  private:
    mutable std::mutex mutex;
    std::vector<std::string> messages{std::string()}; // the last one is the current message
    float progress = 0;
    int current = 0;
    int total = 0;
    bool finished = false;
};
} // namespace ZQ_FileArchive

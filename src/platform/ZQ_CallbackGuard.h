#pragma once
// For an object whose question is answered after the call that asked it returned (a box, a picker, a
// menu): the callbacks it hands out through its guard do nothing once the guard is gone. The guard is
// the object's last member, so that it goes first. One thread binds, calls and destroys.
#include <memory>
#include <utility>

class ZQ_CallbackGuard
{
  public:
    ZQ_CallbackGuard() = default;
    ZQ_CallbackGuard(const ZQ_CallbackGuard&) = delete;
    ZQ_CallbackGuard& operator=(const ZQ_CallbackGuard&) = delete;

    template <typename Callback> auto bind(Callback callback) const
    {
        return [alive = std::weak_ptr<const char>(token),
                callback = std::move(callback)](auto&&... arguments) mutable
        {
            if (!alive.expired()) callback(std::forward<decltype(arguments)>(arguments)...);
        };
    }

  private:
    std::shared_ptr<const char> token = std::make_shared<const char>('\0');
};

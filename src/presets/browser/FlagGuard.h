#pragma once
// Sets a flag for the guarded scope and gives it back its previous value on every way out.
class FlagGuard
{
  public:
    explicit FlagGuard(bool& flag) : flag(flag), previous(flag) { flag = true; }
    ~FlagGuard() { flag = previous; }
    FlagGuard(const FlagGuard&) = delete;
    FlagGuard& operator=(const FlagGuard&) = delete;

  private:
    bool& flag;
    const bool previous;
};

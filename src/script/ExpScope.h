#pragma once
// The compiler's scope record: a chain of open scopes with their nesting depth.
#include <memory>

class ExpScope
{
  public:
    explicit ExpScope(std::unique_ptr<ExpScope> outer) : outer(std::move(outer)) {}
    virtual ~ExpScope() = default;

    virtual bool getFlag() const { return flagByte; }
    virtual bool enter()
    {
        ++depth;
        return true;
    }
    // False once the depth is back at 0.
    virtual bool leave() { return --depth > 0; }
    virtual bool isFlagged() const { return flagWord != 0; }

    int getDepth() const { return depth; }
    std::unique_ptr<ExpScope> takeOuter() { return std::move(outer); }

  private:
    std::unique_ptr<ExpScope> outer;
    int depth = 0;
    int flagWord = 0;
    bool flagByte = true;
};

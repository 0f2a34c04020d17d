#pragma once
// Something the character can collect.
namespace dichroma {

class ICollectable {
 public:
  virtual ~ICollectable() = default;
  virtual void Collect() = 0;
};

}  // namespace dichroma

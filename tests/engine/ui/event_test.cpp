#include "engine/ui/event.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using eng::Event;

TEST(Event, HandlersRunInOrderAndRemoveById) {
  Event<int> e;
  std::vector<std::string> calls;
  int a = e.Add([&](int v) { calls.push_back("a" + std::to_string(v)); });
  e.Add([&](int v) { calls.push_back("b" + std::to_string(v)); });
  e.Invoke(1);
  EXPECT_TRUE(e.Remove(a));
  EXPECT_FALSE(e.Remove(a));
  e.Invoke(2);
  EXPECT_EQ(calls, (std::vector<std::string>{"a1", "b1", "b2"}));
  EXPECT_EQ(e.size(), 1u);
}

// A handler that removes a later one, one that removes itself (one-shot) and one that
// adds a new handler: the removed one is skipped at once, the added one runs next time.
TEST(Event, ChangesDuringDeliveryApplyToTheSnapshot) {
  Event<> e;
  std::vector<std::string> calls;
  int victim = 0, oneShot = 0;
  e.Add([&] {
    calls.push_back("remover");
    e.Remove(victim);
  });
  oneShot = e.Add([&] {
    calls.push_back("oneShot");
    e.Remove(oneShot);
  });
  e.Add([&] {
    calls.push_back("adder");
    // Enough additions to make the handler list reallocate under the running handler.
    for (int i = 0; i < 16; ++i) e.Add([&] { calls.push_back("added"); });
  });
  victim = e.Add([&] { calls.push_back("victim"); });

  e.Invoke();
  EXPECT_EQ(calls, (std::vector<std::string>{"remover", "oneShot", "adder"}));

  calls.clear();
  e.Invoke();
  ASSERT_EQ(calls.size(), 2u + 16u);  // remover, adder, then the 16 added last time
  EXPECT_EQ(calls[0], "remover");
  EXPECT_EQ(calls[1], "adder");
  EXPECT_EQ(calls[2], "added");
}

TEST(Event, RemoveAllDuringDeliveryStopsTheRest) {
  Event<> e;
  int later = 0;
  e.Add([&] { e.RemoveAll(); });
  e.Add([&] { ++later; });
  e.Invoke();
  e.Invoke();
  EXPECT_EQ(later, 0);
  EXPECT_TRUE(e.empty());
}

TEST(Event, NestedDeliverySeesRemovalsOfTheOuterOne) {
  Event<int> e;
  std::vector<int> seen;
  int second = 0;
  e.Add([&](int depth) {
    seen.push_back(depth);
    if (depth == 0) {
      e.Remove(second);
      e.Invoke(1);
    }
  });
  second = e.Add([&](int depth) { seen.push_back(100 + depth); });
  e.Invoke(0);
  EXPECT_EQ(seen, (std::vector<int>{0, 1}));
  EXPECT_EQ(e.size(), 1u);
}

// The asset catalogue: queries by label and key, failures, delivery on the main thread.
#include <chrono>
#include <thread>

#include "engine/core/object_template.hpp"
#include "test_support.hpp"

namespace {

using eng::AsyncStatus;
using eng::JsonAsset;
using eng::MergeMode;

class Catalogue : public test::ContentTest {
 protected:
  void SetUp() override {
    ContentTest::SetUp();
    // Manifest order differs from address order on purpose.
    nlohmann::json rows = nlohmann::json::array();
    // Each file holds its own address as "name", so Names can tell from the loaded contents which
    // assets came and in what order.
    auto add = [&](const std::string& address, std::vector<std::string> labels) {
      Write(address + ".json", nlohmann::json{{"name", address}}.dump());
      rows.push_back({{"address", address}, {"file", address + ".json"}, {"type", "json"}, {"labels", labels}});
    };
    add("link-10-30", {"link"});
    // L_1-b stands before L_1-a in this list, while sorting by address would swap them. The two
    // links only rule out sorting by number, as "10" comes before "8" as text too.
    add("L_1-b", {"L_1", "Maps"});
    add("link-8-20", {"link"});
    add("L_2-a", {"L_2", "Maps"});
    add("L_1-a", {"L_1", "Maps"});
    add("L_1-note", {"L_1"});
    // Listed in the manifest but never written to disk, so finding the address works and reading
    // the file fails. It has no labels, which keeps it out of the label queries.
    rows.push_back({{"address", "Gone"}, {"file", "missing/Gone.json"}, {"type", "json"}});
    Manifest(rows);
  }
  static std::vector<std::string> Names(const std::vector<std::shared_ptr<JsonAsset>>& list) {
    std::vector<std::string> out;
    for (auto& a : list) out.push_back(a->value["name"].get<std::string>());
    return out;
  }
  // Lets the worker finish without delivering (no frame runs meanwhile).
  void WaitUntilFinished() {
    // At most 5000 waits of 1 ms, five seconds or somewhat more, so a stuck worker fails the test
    // instead of hanging it. The count must then be exactly 1, so a caller should have just one
    // request open.
    for (int i = 0; i < 5000 && catalogue->awaitingDelivery() == 0; ++i)
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    ASSERT_EQ(catalogue->awaitingDelivery(), 1u);
  }
};

TEST_F(Catalogue, LabelDeliversInManifestOrder) {
  std::vector<std::string> got;
  auto h = catalogue->LoadAssetsAsync<JsonAsset>("link");
  h.Completed += [&](const auto& op) { got = Names(op.Result()); };
  // The worker may not be done by this frame, and the wait then covers the rest. If the frame has
  // already delivered, the wait does not run the handler again.
  rt->RunFrames(1);
  h.WaitForCompletion();
  EXPECT_EQ(h.Status(), AsyncStatus::Succeeded);
  EXPECT_EQ(got, (std::vector<std::string>{"link-10-30", "link-8-20"}));
}

TEST_F(Catalogue, LocationsCarryingAllKeysThenLoadThem) {
  std::vector<std::string> maps;
  // L_2-a lacks L_1 and L_1-note lacks Maps, which leaves L_1-b and L_1-a.
  auto locs = catalogue->LoadResourceLocationsAsync({"L_1", "Maps"}, MergeMode::Intersection);
  locs.Completed += [&](const auto& op) {
    // This handle is local and gone when the outer handler returns, yet its own handler must still
    // run at a later delivery.
    auto load = catalogue->LoadAssetsAsync<JsonAsset>(op.Result());
    load.Completed += [&](const auto& l) { maps = Names(l.Result()); };
  };
  // The inner handle is out of reach here, so there is nothing to wait on; frames are run until
  // maps fills, at most 200 of them.
  for (int i = 0; i < 200 && maps.empty(); ++i) {
    rt->Frame(1.0 / 60);
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  EXPECT_EQ(maps, (std::vector<std::string>{"L_1-b", "L_1-a"}));

  // The mode is left out. Under Union "Maps" alone would match three entries, so the empty list
  // also shows that the default is not Union.
  auto none = catalogue->LoadResourceLocationsAsync({"L_3", "Maps"});
  none.WaitForCompletion();
  EXPECT_EQ(none.Status(), AsyncStatus::Succeeded) << "no match is an empty list, not a failure";
  EXPECT_TRUE(none.Result().empty());

  auto any = catalogue->LoadResourceLocationsAsync({"L_2", "link"}, MergeMode::Union);
  any.WaitForCompletion();
  // The keys are given as L_2 then link, but both links stand earlier in the manifest, so L_2-a
  // comes last, at index 2.
  ASSERT_EQ(any.Result().size(), 3u);
  EXPECT_EQ(any.Result()[2].address, "L_2-a") << "manifest order";
}

struct Missing {
  const char* address;
  const char* fragment;
};
class CatalogueFailures : public Catalogue, public ::testing::WithParamInterface<Missing> {};

TEST_P(CatalogueFailures, FailTheHandleLogTheAddressAndTheGameGoesOn) {
  int calls = 0;
  auto h = catalogue->LoadAssetAsync<JsonAsset>(GetParam().address);
  h.Completed += [&](const auto& op) {
    ++calls;
    EXPECT_EQ(op.Status(), AsyncStatus::Failed);
  };
  h.WaitForCompletion();
  EXPECT_EQ(calls, 1);
  EXPECT_EQ(h.Status(), AsyncStatus::Failed);
  EXPECT_FALSE(h.Result());
  EXPECT_NE(h.Error().find(GetParam().fragment), std::string::npos) << h.Error();
  EXPECT_TRUE(LogHas(std::string("\"") + GetParam().address + "\"")) << LogText();
  rt->RunFrames(3);

  // The same address through instantiation: a failure must leave no object among the roots.
  auto inst = catalogue->InstantiateAsync(GetParam().address);
  inst.WaitForCompletion();
  EXPECT_EQ(inst.Status(), AsyncStatus::Failed);
  EXPECT_TRUE(rt->roots().empty());
}

INSTANTIATE_TEST_SUITE_P(Cases, CatalogueFailures,
                         ::testing::Values(Missing{"Nope", "no asset at address \"Nope\""},
                                           Missing{"Gone", "missing/Gone.json: cannot read the file"}));

TEST_F(Catalogue, HandlersRunOnTheMainThreadAtTheNextDelivery) {
  int calls = 0;
  std::thread::id where;
  auto h = catalogue->LoadAssetAsync<JsonAsset>("L_2-a");
  h.Completed += [&](const auto&) {
    ++calls;
    where = std::this_thread::get_id();
  };
  // The load is now finished but no frame has run. The catalogue already counts the asset as
  // loaded, while the handle reports None until the frame below delivers it.
  WaitUntilFinished();
  EXPECT_TRUE(catalogue->IsLoaded("L_2-a"));
  EXPECT_EQ(calls, 0) << "a finished load waits for the next delivery";
  EXPECT_FALSE(h.IsDone());
  EXPECT_EQ(h.Status(), AsyncStatus::None);
  rt->Frame(1.0 / 60);
  EXPECT_EQ(calls, 1);
  EXPECT_EQ(where, std::this_thread::get_id());
  EXPECT_EQ(h.Status(), AsyncStatus::Succeeded);
  rt->RunFrames(2);
  EXPECT_EQ(calls, 1);
}

TEST_F(Catalogue, SettledDeliveryGivesTheSameFramesWhateverTheWorkersPace) {
  // Each request is delivered at the first delivery after it, never later; one made by a
  // handler waits one more frame. Repeated so that a lucky fast worker cannot pass it.
  catalogue->SetSettledDelivery(true);
  for (int round = 0; round < 20; ++round) {
    SCOPED_TRACE(round);
    // frame is declared outside the loop so that the handlers, which capture it by reference,
    // record the frame they run in; -1 means not run.
    int located = -1, loaded = -1, frame = 0;
    eng::AsyncHandle<std::vector<std::shared_ptr<JsonAsset>>> assets;
    auto where = catalogue->LoadResourceLocationsAsync({"L_1", "Maps"});
    where.Completed += [&](const auto& h) {
      located = frame;
      assets = catalogue->LoadAssetsAsync<JsonAsset>(h.Result());
      assets.Completed += [&](const auto&) { loaded = frame; };
    };
    // Nothing here gives the worker extra time, so frame 1 has to wait for it. The second request
    // is made during frame 1 and must arrive in frame 2, even if the worker finishes at once. A
    // delivery one frame late would be recorded as 3.
    for (frame = 1; frame <= 3; ++frame) rt->Frame(1.0 / 60);
    EXPECT_EQ(located, 1);
    EXPECT_EQ(loaded, 2);
    EXPECT_EQ(Names(assets.Result()), (std::vector<std::string>{"L_1-b", "L_1-a"}));
  }
}

TEST_F(Catalogue, WaitForCompletionRunsTheHandlerExactlyOnce) {
  int calls = 0;
  auto h = catalogue->LoadAssetAsync<JsonAsset>("link-8-20");
  h.Completed += [&](const auto& op) {
    ++calls;
    EXPECT_TRUE(op.Result());
  };
  h.WaitForCompletion();
  EXPECT_EQ(calls, 1) << "the handler has run when the wait returns";
  rt->RunFrames(2);
  h.WaitForCompletion();
  EXPECT_EQ(calls, 1);

  // Added after delivery: runs once, at the next delivery, never inside +=.
  int late = 0;
  h.Completed += [&](const auto&) { ++late; };
  EXPECT_EQ(late, 0);
  rt->RunFrames(2);
  EXPECT_EQ(late, 1);
  EXPECT_EQ(calls, 1);
}

TEST_F(Catalogue, ReleaseDropsTheHoldAndSuppressesPendingHandlers) {
  int calls = 0;
  auto h = catalogue->LoadAssetAsync<JsonAsset>("L_1-note");
  h.Completed += [&](const auto&) { ++calls; };
  // Released before any delivery, so the wait below must return although no handler is left to
  // run.
  h.Release();
  rt->RunFrames(1);
  h.WaitForCompletion();
  EXPECT_EQ(calls, 0);
  EXPECT_FALSE(h.IsValid());
  EXPECT_FALSE(h.Result());
  EXPECT_FALSE(catalogue->IsLoaded("L_1-note")) << "nobody holds it any more";

  auto kept = catalogue->LoadAssetAsync<JsonAsset>("L_1-note");
  kept.WaitForCompletion();
  // Taken before Release, since a released handle gives an empty result, as checked above. This
  // pointer keeps the asset loaded, and the new request hands out the same object, not a second
  // copy.
  auto held = kept.Result();
  kept.Release();
  EXPECT_TRUE(catalogue->IsLoaded("L_1-note")) << "still held outside the handle";
  auto again = catalogue->LoadAssetAsync<JsonAsset>("L_1-note");
  again.WaitForCompletion();
  EXPECT_EQ(again.Result(), held);
}

TEST_F(Catalogue, WrongRequestedKindFails) {
  // L_1-a exists and its file can be read; only the requested type differs from its "json" entry.
  auto h = catalogue->LoadAssetAsync<eng::Prefab>("L_1-a");
  h.WaitForCompletion();
  EXPECT_EQ(h.Status(), AsyncStatus::Failed);
  EXPECT_NE(h.Error().find("not of the requested kind"), std::string::npos) << h.Error();
}

TEST(CatalogueManifestFile, BadEntriesAreReportedWithPointer) {
  // One manifest object serves all the calls. The first fails with "A" used twice, yet the last
  // succeeds with "A" again, so a refused parse must leave no address behind to clash with.
  eng::CatalogueManifest m;
  std::string err;
  EXPECT_FALSE(m.Parse(
      {{"assets",
        {{{"address", "A"}, {"file", "a"}, {"type", "json"}}, {{"address", "A"}, {"file", "b"}, {"type", "json"}}}}},
      "", "catalogue.json", err));
  EXPECT_EQ(err, "catalogue.json: /assets/1/address: address \"A\" is already used");
  EXPECT_FALSE(m.Parse({{"assets", {{{"address", "A"}, {"type", "json"}}}}}, "", "catalogue.json", err));
  EXPECT_EQ(err, "catalogue.json: /assets/0/file: expected a non-empty string");
  // a misspelt member would drop the asset from its label's queries without a word
  EXPECT_FALSE(m.Parse({{"assets", {{{"address", "A"}, {"file", "a"}, {"type", "json"}, {"lables", {"Maps"}}}}}}, "",
                       "catalogue.json", err));
  EXPECT_EQ(err, "catalogue.json: /assets/0/lables: unknown member \"lables\"");
  EXPECT_FALSE(
      m.Parse({{"asset", nlohmann::json::array()}, {"assets", nlohmann::json::array()}}, "", "catalogue.json", err));
  EXPECT_EQ(err, "catalogue.json: /asset: unknown member \"asset\"");
  // Members starting with an underscore are accepted as notes, both at the top level and inside an
  // entry; here one is a string and the other a number.
  EXPECT_TRUE(
      m.Parse({{"_", "comment"}, {"assets", {{{"address", "A"}, {"file", "a"}, {"type", "json"}, {"_why", 1}}}}}, "",
              "catalogue.json", err))
      << err;
}

}  // namespace

namespace {

// A manifest may include others; their entries follow, with files relative to their own
// folder, and a bad include names the file and the pointer.
TEST_F(Catalogue, IncludedManifestsAppendTheirEntries) {
  Write("parts/levels/L_9-a.json", R"({"name": "L_9-a"})");
  // "levels/L_9-a.json" is taken from this manifest's own folder, giving parts/levels/L_9-a.json,
  // the file written just above.
  Write("parts/levels.json", R"({"assets": [{"address": "L_9-a", "file": "levels/L_9-a.json", "type": "json",
                                              "labels": ["link"]}]})");
  const std::string main = Write("catalogue.json", R"({"assets": [
      {"address": "link-10-30", "file": "link-10-30.json", "type": "json", "labels": ["link"]}],
    "include": ["parts/levels.json"]})");
  std::string err;
  // Loading replaces the entries made in SetUp: link-8-20 carries "link" there too, but is absent
  // from the result below.
  ASSERT_TRUE(catalogue->LoadManifest(main, &err)) << err;
  auto h = catalogue->LoadAssetsAsync<JsonAsset>("link");
  h.WaitForCompletion();
  EXPECT_EQ(Names(h.Result()), (std::vector<std::string>{"link-10-30", "L_9-a"}));

  const std::string bad = Write("bad.json", R"({"assets": [], "include": ["parts/none.json"]})");
  EXPECT_FALSE(catalogue->LoadManifest(bad, &err));
  EXPECT_NE(err.find("/include/0: cannot read"), std::string::npos) << err;

  // a fault inside a part names the part and its own pointer, not the merged list
  const std::string part = Write("parts/broken.json", R"({"assets": [{"address": 7, "file": "x", "type": "json"}]})");
  const std::string withBroken = Write("with_broken.json", R"({"assets": [
      {"address": "link-10-30", "file": "link-10-30.json", "type": "json"}], "include": ["parts/broken.json"]})");
  EXPECT_FALSE(catalogue->LoadManifest(withBroken, &err));
  EXPECT_EQ(err, part + ": /assets/0/address: expected a non-empty string");
}

}  // namespace

#pragma once
// The player's record (progress and audio settings), loaded from "PlayerData.json" in the
// data folder on first access and written back whole after most changes. Class-wide
// members only. The three preference counters live in the engine's preference store.
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace dichroma {

class PlayerData {
 public:
  struct Data {
    int deathCount = 0;
    bool endlessActive = false;
    float currentSpeed = 0;
    int currentLevel = 0;
    int currentModuel = 0;
    int currentSeed = 0;
    std::map<int, int> CollectionCount;
    int TotalCollections = 0;
    bool SFX = true;
    bool BGM = true;
    float SFXVolume = 0;
    float BGMVolume = 0;
    std::map<int, float> Evaluation;

    // "deathCount: 0, endlessActive: False, ..." (the log's text form)
    std::string ToString() const;
  };

  // Preference-store keys.
  static constexpr const char* kDeathNumber = "deathNumber";
  static constexpr const char* kEndLessDeathNumber = "EndLessDeathNumber";
  static constexpr const char* kFarthestDistance = "farthestDistance";
  static constexpr const char* kFileName = "PlayerData.json";

  // The record; the first read loads the file (defaults when there is none).
  static Data& TempData();
  static void LoadData();
  static void AddDeathCount();
  static void SaveCurrentSpeed(float speed);
  static void SaveCurrentLevel(int index);
  static void SaveCurrentModuel(int index);
  static void SaveCurrentSeed(int seed);
  static void SaveCollectionCounts(int count);
  static void SaveAssess(int index, float speed);
  static void SaveSetting(bool SFX, bool BGM, float SFXVolume, float BGMVolume);
  static void Completed();
  // Unlocks the endless mode and saves at once.
  static void ActiveEndless();
  // Writes the record if it holds a change the file does not, and returns once every save
  // is on disk: for the app going to the background, where the system may end it unseen.
  // A new player's untouched record still makes no file.
  static void Flush();

  static const std::string& Path();
  // Forget the record in memory and the path (a new data folder: tests, tools).
  static void Reset();

  // Save format: one compact JSON object, members in declaration order, floats in
  // shortest round-trip form with a decimal point, maps keyed by decimal text.
  static std::string ToJson(const Data& d);
  // Parse a save file's text into d (absent members keep d's values, unknown ones are
  // ignored and, when `unknown` is given, listed there). False and err when the text is
  // not a record.
  static bool FromJson(const std::string& text, Data& d, std::string& err, std::vector<std::string>* unknown = nullptr);
  // Stored values no play can produce (a file edited by hand or damaged yet parseable),
  // each brought into range or dropped; returns one line per change ("/member: ...").
  // sceneCount 0: the build list is not known, indices are not checked against it.
  static std::vector<std::string> BringIntoRange(Data& d, int sceneCount);
  // Bounds of stored values: run speeds in world units a second (the speed lists hold
  // 6 to 10), volume slider readings in dB.
  static constexpr float kMinStoredSpeed = 0.5f;
  static constexpr float kMaxStoredSpeed = 100.0f;
  static constexpr float kMinVolume = -80.0f;
  static constexpr float kMaxVolume = 0.0f;
  // Shortest text that reads back as the same float, always with a decimal point.
  static std::string FloatText(float v);

  // Largest save file read (anything bigger is not a save of ours).
  static constexpr size_t kMaxFileBytes = 1u << 20;

 private:
  // Serialises the record and hands it to the runtime's FileWriter (written on its
  // thread), or writes it at once when the runtime has none (tests, tools).
  static void SaveData();
  // A save's outcome (main thread): success marks `text` as on disk; a failure is logged.
  static void Written(int gen, bool ok, const std::string& err, const std::string& text);
  static void ReadFile();
  static std::optional<Data> data;
  static std::string path;
  // The record as the file holds it (save format), after the load or the last write.
  static std::string written;
  // The record as the file will hold it once the queued saves land.
  static std::string queued;
  // Counts Reset()s: outcomes of saves of a forgotten record are ignored.
  static int generation;
};

}  // namespace dichroma

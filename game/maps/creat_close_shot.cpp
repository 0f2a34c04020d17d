/*
 * Lays a row of randomly picked pieces once, at creation, under this object, so that moving the
 * object carries the row.
 */
#include "game/maps/creat_close_shot.hpp"

#include "engine/core/runtime.hpp"

namespace dichroma {

void creatCloseShot::Awake() {
  auto& rt = runtime();
  len = rt.random().Range(5.0f, 11.0f);
  nowPosition = zero ? zero->transform().position() : transform().position();
  // A negative roomsNum would turn into a huge size in the cast.
  willDestory.assign(static_cast<size_t>(std::max(roomsNum, 0)), nullptr);

  std::vector<std::shared_ptr<eng::Prefab>> picks;
  for (int i = 0; i < roomsNum && !grids.empty(); ++i)
    picks.push_back(grids[rt.random().Range(0, static_cast<int>(grids.size()))]);
  for (size_t i = 0; i < picks.size(); ++i) {
    eng::Object* o = picks[i] ? rt.Instantiate(*picks[i], nowPosition, 0.0f, &object()) : nullptr;
    // Advances even for a null piece: from x 0, draws of 6 then 3 put pieces at 0, 6 and 9.
    nowPosition.x += len;
    if (o) o->SetActive(true);
    len = rt.random().Range(2.0f, 15.0f);
    willDestory[i] = o;
  }
}

void creatCloseShot::FixedUpdate() { transform().Translate({-moveSpeed * runtime().time().deltaTime(), 0, 0}); }

}  // namespace dichroma

// The brain's companions: commands from the player to a friendly NPC (follow, stay, jokes), footsteps
// and the yaw of the model child.
#include <algorithm>
#include <cmath>
#include <glm/gtc/quaternion.hpp>

#include "characters/ai.h"
#include "engine/audio/audio_source.h"
#include "engine/core/world.h"

namespace {
constexpr double kCommandGap = 0.5;     // commands closer than this count once (and towards a joke)
constexpr float kYawDegreesPerSecond = 180.f;
}  // namespace

void AI::CommandNPC() {
    sl::World& w = world();
    const double now = w.clock().time();
    // With the last accepted command at 10.0 s, a use at 10.3 s lands here and can only add to the
    // joke count. commandedTime stays at 10.0, so a use at 10.6 s is a full command again and
    // resets the count.
    if (factionNum != 1 || !followOnUse || now - commandedTime < kCommandGap) {
        // A rapid command still counts towards a joke.
        if (factionNum == 1 && followOnUse && jokeFx && now - commandedTime < kCommandGap && ++jokeCount > jokeActivate) {
            playVoice(jokeFx2 && w.random().value() < 0.5f ? jokeFx2 : jokeFx, vocalVol);
            jokePlaying = now;
            jokeCount = 0;
        }
        return;
    }
    jokeCount = 0;
    // A move order left standing would keep StandWatch heading for startPosition instead of
    // following the player.
    orderedMove = false;
    cancelRotate = false;
    commandedTime = now;
    if (attackFinished && !turning) {
        stopRoutine("RotateTowards");
        if (const sl::GameObject* player = playerObj.get())
            startRoutine("RotateTowards", RotateTowards(player->transform().position(), 10.f, 2.f, false));
    }
    const bool jokeStillPlaying = jokeFx && now - jokePlaying < jokeFx->lengthSeconds();
    const bool coin = w.random().value() < 0.5f;
    if (followPlayer) {
        if (!jokeStillPlaying) playVoice(coin ? stayFx1 : stayFx2, vocalVol);
        // StandWatch walks back to startPosition whenever the NPC is not following, so "stay" has
        // to anchor it here.
        startPosition = transform().position();
        followPlayer = false;
    } else {
        if (!jokeStillPlaying) playVoice(coin ? followFx1 : followFx2, vocalVol);
        followPlayer = true;
    }
}

sl::Routine AI::PlayFootSteps() {
    for (;;) {
        if (!footSteps.empty() && stepInterval > 0.f)
            if (sl::AudioSource* feet = footstepsFx.get()) {
                feet->pitch = 1.f;
                feet->volume = footStepVol;
                feet->playOneShot(footSteps[static_cast<size_t>(world().random().range(0, static_cast<int>(footSteps.size())))]);
            }
        // SetSpeed stores -1 while the NPC stands, so the routine then polls every kTick instead
        // of waiting a negative time.
        co_await sl::waitSeconds(stepInterval > 0.f ? stepInterval : kTick);
    }
}

sl::Routine AI::UpdateModelYaw() {
    for (;;) {
        const float goal = stepInterval > 0.f ? movingYaw : idleYaw;
        const float step = kYawDegreesPerSecond * static_cast<float>(world().clock().deltaTime());
        // The clamp stops the turn exactly on the goal. A frame of 0.02 s allows 3.6 degrees, so
        // 88 turning towards 90 ends at 90, not 91.6.
        yawAmt = goal > yawAmt ? std::min(goal, yawAmt + step) : std::max(goal, yawAmt - step);
        // When the model is the NPC's own object it is left alone, because this rotation would
        // overwrite the NPC's heading.
        if (sl::GameObject* model = objectWithAnims.get(); model && model != &gameObject())
            model->transform().setLocalRotation(glm::angleAxis(glm::radians(yawAmt), glm::vec3(0.f, 1.f, 0.f)));
        co_await sl::nextFrame();
    }
}

// Block functions of the category "sound": the actor's own sounds, the app's
// drum and note samples (runtime/SoundSamples.h), rests, and the actor's
// volume, tempo and instrument. Every effect starts at the volume of the
// actor that plays it; the player's mute silences them all.
#include "runtime/blocks/SoundBlocks.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdint>
#include <string>

#include "engine/Audio.h"
#include "runtime/BlockValue.h"
#include "runtime/Runtime.h"
#include "runtime/Script.h"
#include "runtime/Sound.h"
#include "runtime/SoundSamples.h"
#include "runtime/Sprite.h"
#include "runtime/Utils.h"

namespace runtime {

namespace {

// A sum of two ints held inside [low, high] (no overflow on the way).
int clampedSum(int a, int b, int low, int high) {
    int64_t sum = int64_t(a) + int64_t(b);
    return static_cast<int>(std::max<int64_t>(low, std::min<int64_t>(high, sum)));
}

void refreshVolume(Sprite* actor) {
    Runtime::sharedInstance()->updateWatcher(actor, valueSoundVolume, nullptr,
                                             BlockValue::createDouble(actor->getVolume()));
}

void setTempo(Sprite* actor, int tempo) {
    // The beat's length divides by the tempo: it never drops below 1.
    actor->setTempo(std::max(1, tempo));
    Runtime::sharedInstance()->updateWatcher(nullptr, valueSoundTempo, nullptr,
                                             BlockValue::createInteger(actor->getTempo()));
}

Sound* soundOf(Script* script, Label* socket) {
    Sprite* actor = script->getSprite();
    return actor ? actor->getSoundByName(script->evaluateExpression(socket)->getStdString()) : nullptr;
}

// A drum, a note or a rest under way: the effect it started (0 for none)
// and when its beats end, in the clock's milliseconds.
struct Beats : StepData<Beats> {
    unsigned effect = 0;
    double endTime = 0;
};

// The first call plays the sample (when there is one) and starts the beats
// of the socket at the actor's tempo; the block finishes when they are over
// and cuts its sample there. Beats that are not above 0 (or not finite)
// finish at once and leave the sample playing.
BlockValue* playForBeats(Script* script, Label* beatsSocket, const std::string& sample) {
    Sprite* actor = script->getSprite();
    if (!actor) return nullptr;
    script->setYield(true);
    if (auto* beats = script->dataAs<Beats>()) {
        if (Utils::now() < beats->endTime) {
            script->setSkipArgCompute(true);
            return BlockValue::getTrue();
        }
        if (beats->effect) engine::Audio::get().stopEffect(beats->effect);
        return nullptr;
    }
    unsigned effect = playSample(sample, actor->getVolume() / 100.0f);
    double seconds = script->evaluateExpression(beatsSocket)->getDouble() * 60 / actor->getTempo();
    // As the wait block: beats that are no number, or infinite, wait no time.
    if (!(seconds > 0) || !std::isfinite(seconds)) return nullptr;
    auto* beats = script->makeData<Beats>();
    beats->effect = effect;
    beats->endTime = Utils::now() + seconds * 1000;
    script->setSkipArgCompute(true);
    return BlockValue::getTrue();
}

// What plays until done: the sound it waits for.
struct PlayingSound : StepData<PlayingSound> {
    engine::RefPtr<Sound> sound;
};

}  // namespace

BlockValue* blockSoundPlay(Script* script, const StepArgs& args) {
    Sound* sound = soundOf(script, args[0]);
    // A sound that a script waits for is not started over.
    if (sound && !sound->isPlaying()) sound->playSound(false);
    return nullptr;
}

// The sound plays as an effect and the block waits for its end, so several
// actors' sounds can be waited for at once.
BlockValue* blockSoundPlayUntilDone(Script* script, const StepArgs& args) {
    script->setYield(true);
    if (auto* playing = script->dataAs<PlayingSound>()) {
        if (playing->sound->isPlaying()) {
            script->setSkipArgCompute(true);
            return BlockValue::getTrue();
        }
        script->setData(nullptr);
        return nullptr;
    }
    Sound* sound = soundOf(script, args[0]);
    if (!sound) return nullptr;
    script->makeData<PlayingSound>()->sound = sound;
    sound->playUntilDone();
    script->setSkipArgCompute(true);
    return BlockValue::getTrue();
}

// Everything that sounds: every actor's sounds, the stage's, and the notes
// and drums they played.
BlockValue* blockSoundStopAll(Script*, const StepArgs&) {
    Runtime* runtime = Runtime::sharedInstance();
    for (int i = 0; i < runtime->getSpriteCount(); ++i) runtime->getSprite(i)->stopAllSounds();
    if (Sprite* stage = runtime->getBackground()) stage->stopAllSounds();
    engine::Audio::get().stopAllEffects();
    engine::Audio::get().stopMusic();
    return nullptr;
}

BlockValue* blockSoundStopActor(Script* script, const StepArgs&) {
    if (Sprite* actor = script->getSprite()) actor->stopAllSounds();
    return nullptr;
}

BlockValue* blockSoundPlayDrum(Script* script, const StepArgs& args) {
    // The choice texts begin with the drum's number ("40 Electric Snare").
    std::string sample = script->hasData() ? "" : drumSamplePath(script->evaluateExpression(args[0])->getInteger());
    return playForBeats(script, args[1], sample);
}

BlockValue* blockSoundRest(Script* script, const StepArgs& args) { return playForBeats(script, args[0], ""); }

BlockValue* blockSoundPlayNote(Script* script, const StepArgs& args) {
    Sprite* actor = script->getSprite();
    std::string sample;
    if (actor && !script->hasData()) {
        sample = noteSamplePath(actor->getInstrument(), script->evaluateExpression(args[0])->getInteger());
    }
    return playForBeats(script, args[1], sample);
}

// 1 … 128, counting on from 128 to 1 (and back from 1 to 128).
BlockValue* blockSoundSetInstrument(Script* script, const StepArgs& args) {
    Sprite* actor = script->getSprite();
    if (!actor) return nullptr;
    int64_t n = script->evaluateExpression(args[0])->getInteger();
    int64_t remainder = (n - 1) % 128;
    if (remainder < 0) remainder += 128;
    actor->setInstrument(static_cast<int>(remainder + 1));
    return nullptr;
}

BlockValue* blockSoundChangeVolume(Script* script, const StepArgs& args) {
    Sprite* actor = script->getSprite();
    if (!actor) return nullptr;
    int delta = script->evaluateExpression(args[0])->getInteger();
    actor->setVolume(clampedSum(actor->getVolume(), delta, 0, 100));
    refreshVolume(actor);
    return nullptr;
}

BlockValue* blockSoundSetVolume(Script* script, const StepArgs& args) {
    Sprite* actor = script->getSprite();
    if (!actor) return nullptr;
    actor->setVolume(script->evaluateExpression(args[0])->getInteger());
    refreshVolume(actor);
    return nullptr;
}

BlockValue* valueSoundVolume(Script* script, const StepArgs&) {
    Sprite* actor = script->getSprite();
    return BlockValue::createInteger(actor ? actor->getVolume() : Sprite::DEFAULT_VOLUME);
}

BlockValue* blockSoundChangeTempo(Script* script, const StepArgs& args) {
    Sprite* actor = script->getSprite();
    if (!actor) return nullptr;
    int delta = script->evaluateExpression(args[0])->getInteger();
    setTempo(actor, clampedSum(actor->getTempo(), delta, 1, INT_MAX));
    return nullptr;
}

BlockValue* blockSoundSetTempo(Script* script, const StepArgs& args) {
    Sprite* actor = script->getSprite();
    if (!actor) return nullptr;
    setTempo(actor, script->evaluateExpression(args[0])->getInteger());
    return nullptr;
}

BlockValue* valueSoundTempo(Script* script, const StepArgs&) {
    Sprite* actor = script->getSprite();
    return BlockValue::createInteger(actor ? actor->getTempo() : 60);
}

}  // namespace runtime

/*
 * Loads a figure made of parts, and the states it moves in, from two JSON files, and works out
 * where each part stands at a given time. Load puts the parts in drawing order and then reads the
 * states, whose motions are stored by position in that order. Evaluate picks a state by trigger,
 * samples its waves, mixes in the state it blends from and chains each part's transform to its
 * parent's. The caller passes in the clock on each call, and Load must have succeeded first.
 */
#include "engine/platform/render/part_rig.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <numbers>

#include <nlohmann/json.hpp>

#include "engine/core/stable_order.h"
#include "engine/platform/json_text.h"
#include "engine/storage/atomic_file.h"

namespace engine::platform {

namespace {

using Json = nlohmann::json;

bool ReadJson(const std::string& path, Json& json, std::string& error) {
    const std::optional<std::string> text = ReadWholeFile(path);
    if (!text) {
        error = "cannot open " + path;
        return false;
    }
    json = ParseJson(*text, false);
    if (json.is_discarded() || !json.is_object()) {
        error = "not a JSON object: " + path;
        return false;
    }
    return true;
}

// A wave is written as a number (a constant) or as [base, amplitude, hertz, phase], the last
// entries optional.
Wave ReadWave(const Json& value, Wave fallback) {
    if (value.is_number()) return {value.get<float>(), 0, 0, 0};
    // A key left out of the file arrives here as null and takes the fallback, as an empty list
    // does. A short list such as [1, 0.1] sets base and amplitude and leaves the rest as a new
    // Wave has them.
    if (!value.is_array() || value.empty()) return fallback;
    Wave wave;
    wave.base = value[0].get<float>();
    if (value.size() > 1) wave.amplitude = value[1].get<float>();
    if (value.size() > 2) wave.hertz = value[2].get<float>();
    if (value.size() > 3) wave.phase = value[3].get<float>();
    return wave;
}

float Lerp(float from, float to, float t) { return from + (to - from) * t; }

}  // namespace

// The phase counts in turns, not radians: base 1, amplitude 0.1 and phase 0.25 give a quarter turn
// at second 0, so the wave starts at its crest, 1.1.
float Wave::At(double seconds) const {
    if (amplitude == 0) return base;
    const double angle = 2 * std::numbers::pi * (hertz * seconds + phase);
    return base + amplitude * static_cast<float>(std::sin(angle));
}

// The product applies `right` first and this transform second, so the operands cannot be swapped.
PartRig::Affine PartRig::Affine::operator*(const Affine& right) const {
    return {a * right.a + c * right.b,         b * right.a + d * right.b,
            a * right.c + c * right.d,         b * right.c + d * right.d,
            a * right.tx + c * right.ty + tx,  b * right.tx + d * right.ty + ty};
}

void PartRig::Affine::Apply(float x, float y, float& outX, float& outY) const {
    outX = a * x + c * y + tx;
    outY = b * x + d * y + ty;
}

// Members are filled as the reading goes on, so a false return can leave the rig partly
// overwritten.
bool PartRig::Load(const std::string& partsPath, const std::string& motionPath, std::string& error) {
    Json manifest, motion;
    if (!ReadJson(partsPath, manifest, error) || !ReadJson(motionPath, motion, error)) return false;
    try {
        name_ = motion.value("rig", std::string());
        canvasWidth_ = manifest.at("canvas")[0].get<float>();
        canvasHeight_ = manifest.at("canvas")[1].get<float>();
        variants_ = manifest.at("variants").get<std::vector<std::string>>();
        parts_.clear();
        for (const Json& entry : manifest.at("parts")) {
            Part part;
            part.name = entry.at("name").get<std::string>();
            part.z = entry.value("z", 0);
            const Json& box = entry.at("box");
            part.x = box[0].get<float>();
            part.y = box[1].get<float>();
            part.width = box[2].get<float>();
            part.height = box[3].get<float>();
            part.pivotX = entry.at("pivot")[0].get<float>();
            part.pivotY = entry.at("pivot")[1].get<float>();
            parts_.push_back(std::move(part));
        }
        // Evaluate keeps its working arrays at maxParts entries and indexes them by part, so a
        // longer list must not get past here.
        if (parts_.empty() || parts_.size() > maxParts) {
            error = partsPath + ": a figure has 1 to 16 parts";
            return false;
        }
        // Drawn back to front; parts at the same depth keep the file's order.
        std::vector<std::int64_t> depths;
        for (const Part& part : parts_) depths.push_back(part.z);
        std::vector<Part> drawOrder;
        for (std::size_t index : StableOrder(depths)) drawOrder.push_back(std::move(parts_[index]));
        parts_ = std::move(drawOrder);
        // Gives positions in the sorted list. Parents and part motions keep these numbers, so the
        // sort has to come before the first lookup, and parts_ must not be reordered afterwards.
        auto partIndex = [this](const std::string& name) {
            for (std::size_t index = 0; index < parts_.size(); ++index)
                if (parts_[index].name == name) return static_cast<int>(index);
            return -1;
        };
        const std::string root = motion.value("root", parts_.front().name);
        const Json parents = motion.value("parents", Json::object());
        for (Part& part : parts_) {
            if (part.name == root) continue;
            // A part that `parents` does not list hangs directly from the root. If the root's own
            // name is unknown, that lookup gives -1 and is reported below.
            part.parent = partIndex(parents.value(part.name, root));
            if (part.parent < 0 || parts_[static_cast<std::size_t>(part.parent)].name == part.name) {
                error = motionPath + ": unknown parent of " + part.name;
                return false;
            }
        }
        // Parents must come before children when the pose is put together; the parts are in
        // drawing order, so resolve chains by repeated passes instead (there are few parts).
        states_.clear();
        const Json& states = motion.at("states");
        // Every state gets its name and place before the details of any are read, so `from` can
        // name a state that comes later. A `from` that matches no state gives -1, the same as
        // having none: no blend.
        for (auto entry = states.begin(); entry != states.end(); ++entry) {
            State state;
            state.name = entry.key();
            states_.push_back(std::move(state));
        }
        auto stateIndex = [this](const std::string& name) {
            for (std::size_t index = 0; index < states_.size(); ++index)
                if (states_[index].name == name) return static_cast<int>(index);
            return -1;
        };
        for (State& state : states_) {
            const Json& entry = states.at(state.name);
            state.from = entry.contains("from") ? stateIndex(entry.at("from").get<std::string>()) : -1;
            state.blendSeconds = entry.value("blend", 0.15f);
            state.timeScale = entry.value("time_scale", 1.0f);
            if (entry.contains("tint")) {
                const Json& tint = entry.at("tint");
                state.tint = {tint[0].get<float>(), tint[1].get<float>(), tint[2].get<float>(), 1};
            }
            state.pulse = ReadWave(entry.value("pulse", Json()), Wave{1});
            // Parts the state does not mention get an entry too, because Evaluate indexes this
            // list by part.
            state.parts.assign(parts_.size(), PartMotion{});
            const Json partMotions = entry.value("parts", Json::object());
            for (auto part = partMotions.begin(); part != partMotions.end(); ++part) {
                const int index = partIndex(part.key());
                if (index < 0) {
                    error = motionPath + ": state " + state.name + " moves an unknown part " + part.key();
                    return false;
                }
                PartMotion& moved = state.parts[static_cast<std::size_t>(index)];
                const Json& values = part.value();
                moved.rotate = ReadWave(values.value("rotate", Json()), Wave{});
                moved.scaleX = ReadWave(values.value("scale_x", Json()), Wave{1});
                moved.scaleY = ReadWave(values.value("scale_y", Json()), Wave{1});
                moved.offsetX = ReadWave(values.value("offset_x", Json()), Wave{});
                moved.offsetY = ReadWave(values.value("offset_y", Json()), Wave{});
                moved.visible = values.value("visible", true);
            }
        }
        // A missing or unknown default gives -1, which is raised to 0: the first state by name,
        // since nlohmann::json keeps object keys sorted. The check that follows makes sure there
        // is a state at that index.
        defaultState_ = std::max(0, stateIndex(motion.value("default_state", std::string())));
        if (states_.empty()) {
            error = motionPath + ": no states";
            return false;
        }
    } catch (const Json::exception& failure) {
        error = partsPath + " / " + motionPath + ": " + failure.what();
        return false;
    }
    return true;
}

bool PartRig::HasVariant(std::string_view variant) const {
    return std::find(variants_.begin(), variants_.end(), variant) != variants_.end();
}

bool PartRig::HasState(std::string_view trigger) const {
    return std::any_of(states_.begin(), states_.end(), [trigger](const State& state) { return state.name == trigger; });
}

// An unknown trigger is no error here and gets the default state; HasState tells the two cases
// apart.
const PartRig::State& PartRig::FindState(std::string_view trigger) const {
    for (const State& state : states_)
        if (state.name == trigger) return state;
    return states_[static_cast<std::size_t>(defaultState_)];
}

PartRig::Sample PartRig::SampleOf(const PartMotion& motion, double seconds) {
    return {motion.rotate.At(seconds), motion.scaleX.At(seconds), motion.scaleY.At(seconds), motion.offsetX.At(seconds),
            motion.offsetY.At(seconds)};
}

// Builds each part's own transform first and joins them to their parents afterwards. With a time
// scale of 0 the sampling time stands still: triggered at clock 10, it is 12.5 - 2.5 = 10 at clock
// 12.5, plus the phase offset. The blend starts from the state named by `from`, whatever was shown
// before, and that state's own `from` is not followed.
void PartRig::Evaluate(std::string_view trigger, double sinceTrigger, double clock, double phaseOffset, Pose& pose,
                       Color& tint) const {
    const State& state = FindState(trigger);
    const State* from = state.from >= 0 ? &states_[static_cast<std::size_t>(state.from)] : nullptr;
    // A state that stops time shows the moment it began.
    const double seconds = (state.timeScale == 0 ? clock - sinceTrigger : clock) + phaseOffset;
    float blend = 1;
    if (from && state.blendSeconds > 0) {
        // Eases in and out: a quarter of the way through, t = 0.25 gives 0.0625 * 2.5, about 0.16.
        // The clamp holds the result at 1 once the blend is over, and a blend time of 0 skips the
        // division and shows the new state at once.
        const float t = static_cast<float>(std::clamp(sinceTrigger / state.blendSeconds, 0.0, 1.0));
        blend = t * t * (3 - 2 * t);
    }
    tint = state.tint;
    float pulse = state.pulse.At(seconds);
    if (from) {
        tint = {Lerp(from->tint.r, tint.r, blend), Lerp(from->tint.g, tint.g, blend), Lerp(from->tint.b, tint.b, blend), 1};
        pulse = Lerp(from->pulse.At(seconds), pulse, blend);
    }
    std::array<bool, maxParts> placed{};
    std::array<Affine, maxParts> local{};
    for (std::size_t index = 0; index < parts_.size(); ++index) {
        const Part& part = parts_[index];
        Sample sample = SampleOf(state.parts[index], seconds);
        pose[index].visible = state.parts[index].visible;
        if (from) {
            // Both states are sampled at the same time, so the old one keeps moving while it
            // fades. Angles mix as plain numbers: halfway from 350 to 10 degrees is 180, not 0.
            const Sample before = SampleOf(from->parts[index], seconds);
            sample = {Lerp(before.rotate, sample.rotate, blend), Lerp(before.scaleX, sample.scaleX, blend),
                      Lerp(before.scaleY, sample.scaleY, blend), Lerp(before.offsetX, sample.offsetX, blend),
                      Lerp(before.offsetY, sample.offsetY, blend)};
            // A picture that is swapped (the eye) changes at the middle of the blend.
            if (blend < 0.5f) pose[index].visible = from->parts[index].visible;
        }
        // Positive angles turn counter-clockwise on the screen; the canvas runs y down.
        const float radians = sample.rotate * std::numbers::pi_v<float> / 180.0f;
        const float cosine = std::cos(radians), sine = std::sin(radians);
        // The product below reads from right to left: the pivot moves to the origin, the part is
        // scaled along its own axes, then turned, then moved back. The offset comes after the
        // turn, so it does not rotate with the part's own angle.
        const Affine toPivot{1, 0, 0, 1, -part.pivotX, -part.pivotY};
        const Affine turnAndScale{cosine * sample.scaleX, -sine * sample.scaleX, sine * sample.scaleY,
                                  cosine * sample.scaleY, 0, 0};
        const Affine back{1, 0, 0, 1, part.pivotX + sample.offsetX, part.pivotY + sample.offsetY};
        local[index] = back * turnAndScale * toPivot;
        if (part.parent < 0) {
            // Only a part without a parent pulses directly; the others inherit it through the
            // chain, and applying it to them as well would multiply it. The shift keeps the pivot
            // in place: at 100 with a pulse of 1.1, 110 - 10 = 100.
            const Affine grow{pulse, 0, 0, pulse, part.pivotX * (1 - pulse), part.pivotY * (1 - pulse)};
            local[index] = grow * local[index];
        }
    }
    // Children take their parents' placement; a parent may come later in drawing order.
    for (std::size_t pass = 0; pass < parts_.size(); ++pass) {
        bool all = true;
        for (std::size_t index = 0; index < parts_.size(); ++index) {
            if (placed[index]) continue;
            const int parent = parts_[index].parent;
            if (parent < 0) {
                pose[index].placement = local[index];
                placed[index] = true;
            } else if (placed[static_cast<std::size_t>(parent)]) {
                // The parent's placement stands on the left so that it acts last, on the child
                // already moved by its own transform.
                pose[index].placement = pose[static_cast<std::size_t>(parent)].placement * local[index];
                placed[index] = true;
            } else {
                all = false;
            }
        }
        if (all) break;
    }
}

}  // namespace engine::platform

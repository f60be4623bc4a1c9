#pragma once
// Skeleton rigs: bones, slots with images, and animations made of keyframes.
//
// A rig file ("skel/rigs/<type>.json") is a JSON object:
//   "bones":  array, parents before children, of
//             {"name", "parent" (absent for the root), "x", "y",
//              "rotation" (degrees, clockwise like node rotation), "scaleX", "scaleY"}
//   "slots":  array in drawing order (back to front) of
//             {"name", "bone", "part" (the sub-part it shows; default: the name),
//              "image" (file name inside a skin folder), "x", "y", "rotation",
//              "width", "height"} — the image's centre sits at (x, y) in the
//             bone's space, scaled to width × height.
//   "skin":   the skin folder used for parts that no mapping names.
//   "animations": object, name → {"length" (seconds), "bones": {bone name →
//             {"rotate": [[t, degrees], ...], "translate": [[t, x, y], ...],
//              "scale": [[t, sx, sy], ...]}}}. Keys are offsets from the setup
//             pose, interpolated linearly and held after the last key.
// Skin images live at "skel/skins/<type>/<skin>/<image>" (installed skins at
// "installed/skel/skins/..."); the skin "blank" shows nothing for that part.

#include <string>
#include <vector>

#include "engine/Ref.h"

namespace engine {

struct SkeletonBone {
    std::string name;
    int parent = -1;
    float x = 0, y = 0, rotation = 0, scaleX = 1, scaleY = 1;
};

struct SkeletonSlot {
    std::string name;
    int bone = 0;
    std::string part;
    std::string image;
    float x = 0, y = 0, rotation = 0, width = 0, height = 0;
};

struct SkeletonTimeline {
    enum Kind { ROTATE, TRANSLATE, SCALE };
    int bone = 0;
    Kind kind = ROTATE;
    struct Key {
        float time;
        float a, b;
    };
    std::vector<Key> keys;  // by time
    // The value at time t (clamped to the first and last key).
    void valueAt(float t, float& a, float& b) const;
};

struct SkeletonAnimation {
    std::string name;
    float length = 0;  // seconds
    std::vector<SkeletonTimeline> timelines;
};

class SkeletonData : public Ref {
public:
    // Parsed rig files are shared by path; none (with a log line) when unreadable.
    static SkeletonData* createFromFile(const std::string& path);
    static SkeletonData* createFromJson(const std::string& text, const std::string& type);
    bool init(const std::string& text, const std::string& type);
    // Forgets the shared rigs (tests and memory warnings).
    static void purgeCache();

    const std::string& getType() const { return m_type; }
    const std::string& getDefaultSkin() const { return m_skin; }
    const std::vector<SkeletonBone>& getBones() const { return m_bones; }
    const std::vector<SkeletonSlot>& getSlots() const { return m_slots; }
    const std::vector<SkeletonAnimation>& getAnimations() const { return m_animations; }
    const SkeletonAnimation* findAnimation(const std::string& name) const;
    int findBone(const std::string& name) const;
    const std::string& getError() const { return m_error; }

private:
    std::string m_type, m_skin, m_error;
    std::vector<SkeletonBone> m_bones;
    std::vector<SkeletonSlot> m_slots;
    std::vector<SkeletonAnimation> m_animations;
};

// A 2-D affine map: (x, y) → (a x + c y + tx, b x + d y + ty).
struct SkeletonAffine {
    float a = 1, b = 0, c = 0, d = 1, tx = 0, ty = 0;
    static SkeletonAffine local(float x, float y, float rotationDeg, float sx, float sy);
    SkeletonAffine operator*(const SkeletonAffine& o) const;
    void apply(float x, float y, float& ox, float& oy) const;
};

// The bones of one rig posed at a moment: the setup pose plus the animations
// applied to it, and each bone's map to skeleton space.
class SkeletonPose {
public:
    explicit SkeletonPose(const SkeletonData* data = nullptr);
    void setData(const SkeletonData* data);
    void setToSetupPose();
    // Adds the animation's offsets at time t to the bones (after setToSetupPose).
    void apply(const SkeletonAnimation& animation, float t);
    void updateWorld();

    const std::vector<SkeletonBone>& getBones() const { return m_bones; }
    const SkeletonAffine& getWorld(int bone) const { return m_world[bone]; }
    // The map of a slot's image rectangle (centred at the origin, width × height).
    SkeletonAffine slotTransform(const SkeletonSlot& slot) const;

private:
    const SkeletonData* m_data = nullptr;
    std::vector<SkeletonBone> m_bones;
    std::vector<SkeletonAffine> m_world;
};

}  // namespace engine

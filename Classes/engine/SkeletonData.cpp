/*
 * Loads skeleton rigs from JSON and poses them. init() turns the text into bones, slots and
 * animations, and files loaded by path are kept in a cache. A SkeletonPose works on its own copy
 * of the bones: set it to the setup pose, apply one or more animations at a time t, call
 * updateWorld(), then read slotTransform(). Bones are stored with each parent before its children;
 * init() enforces this, and updateWorld() relies on it to finish in a single pass.
 */
#include "engine/SkeletonData.h"

#include <rapidjson/document.h>

#include <algorithm>
#include <cmath>
#include <map>

#include "engine/FileUtils.h"
#include "engine/Log.h"

namespace engine {

namespace {

// A static inside the function is built on first use, so the cache does not depend on the order in
// which other globals are initialised.
std::map<std::string, RefPtr<SkeletonData>>& cache() {
    static std::map<std::string, RefPtr<SkeletonData>> rigs;
    return rigs;
}

// A missing key and a value of the wrong type are treated alike: both give the fallback, without
// an error.
float number(const rapidjson::Value& object, const char* key, float fallback) {
    auto it = object.FindMember(key);
    return it != object.MemberEnd() && it->value.IsNumber() ? it->value.GetFloat() : fallback;
}

std::string text(const rapidjson::Value& object, const char* key, const std::string& fallback = "") {
    auto it = object.FindMember(key);
    return it != object.MemberEnd() && it->value.IsString() ? it->value.GetString() : fallback;
}

// The type is the file name without folder and extension.
std::string typeOfPath(const std::string& path) {
    size_t slash = path.find_last_of('/');
    std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
    // Only the last extension is cut, so "rigs/cat.v2.json" gives "cat.v2".
    size_t dot = name.find_last_of('.');
    return dot == std::string::npos ? name : name.substr(0, dot);
}

}  // namespace

void SkeletonTimeline::valueAt(float t, float& a, float& b) const {
    if (keys.empty()) {
        // An empty timeline gives the neutral value, 1 for a factor and 0 for an offset, so
        // applying it changes nothing.
        a = b = kind == SCALE ? 1 : 0;
        return;
    }
    // Before the first key its value is held, as the last key's value is after the end; nothing is
    // extrapolated.
    if (t <= keys.front().time) {
        a = keys.front().a;
        b = keys.front().b;
        return;
    }
    for (size_t i = 1; i < keys.size(); ++i) {
        // Stops at the first key not earlier than t. Of two keys with the same time, the first
        // holds at exactly that time and the second right after it, which makes a sudden step.
        if (t > keys[i].time) continue;
        const Key& p = keys[i - 1];
        const Key& n = keys[i];
        float span = n.time - p.time;
        float u = span > 0 ? (t - p.time) / span : 1;
        // Straight interpolation: from 10 at time 0 to 30 at time 2, t = 0.5 gives u = 0.25 and
        // the value 15. Angles are not wrapped, so going from 350 to 10 turns back through 180.
        a = p.a + (n.a - p.a) * u;
        b = p.b + (n.b - p.b) * u;
        return;
    }
    a = keys.back().a;
    b = keys.back().b;
}

SkeletonData* SkeletonData::createFromFile(const std::string& path) {
    std::string full = FileUtils::instance().fullPathForFilename(path);
    // The key is the full path, so different spellings that resolve to the same file share one
    // rig.
    auto it = cache().find(full);
    if (it != cache().end()) return it->second.get();
    std::string json;
    if (!FileUtils::instance().getFileData(full, json)) {
        log("skeleton: cannot read %s", path.c_str());
        return nullptr;
    }
    SkeletonData* data = createFromJson(json, typeOfPath(path));
    if (!data) {
        log("skeleton: bad rig %s", path.c_str());
        return nullptr;
    }
    // createFromJson() returns an autoreleased object; the reference held here keeps it alive for
    // later calls. Failed loads are not stored, so they are tried again.
    cache()[full] = data;
    return data;
}

SkeletonData* SkeletonData::createFromJson(const std::string& text, const std::string& type) {
    SkeletonData* data = new SkeletonData();
    if (!data->init(text, type)) {
        log("skeleton: %s", data->m_error.c_str());
        // A failed rig has not been autoreleased yet, so it is deleted directly, along with
        // whatever init() had filled in.
        delete data;
        return nullptr;
    }
    data->autorelease();
    return data;
}

void SkeletonData::purgeCache() { cache().clear(); }

// Returns the first match, or -1 for an unknown name; callers must check before using it as an
// index.
int SkeletonData::findBone(const std::string& name) const {
    for (size_t i = 0; i < m_bones.size(); ++i)
        if (m_bones[i].name == name) return static_cast<int>(i);
    return -1;
}

const SkeletonAnimation* SkeletonData::findAnimation(const std::string& name) const {
    for (const auto& a : m_animations)
        if (a.name == name) return &a;
    // A found animation is returned as a pointer into this rig's own list, so it is valid no
    // longer than the rig.
    return nullptr;
}

bool SkeletonData::init(const std::string& json, const std::string& type) {
    m_type = type;
    rapidjson::Document doc;
    doc.Parse(json.c_str(), json.size());
    if (doc.HasParseError() || !doc.IsObject()) {
        m_error = "the rig is not a JSON object";
        return false;
    }
    m_skin = text(doc, "skin", "default");
    auto bones = doc.FindMember("bones");
    if (bones == doc.MemberEnd() || !bones->value.IsArray() || bones->value.Empty()) {
        m_error = "the rig has no bones";
        return false;
    }
    for (const auto& b : bones->value.GetArray()) {
        if (!b.IsObject()) continue;
        SkeletonBone bone;
        bone.name = text(b, "name");
        std::string parent = text(b, "parent");
        if (!parent.empty()) {
            // Only bones read so far are searched, so a parent listed later, or a bone naming
            // itself, is rejected. Every parent index is thus smaller than the bone's own.
            bone.parent = findBone(parent);
            if (bone.parent < 0) {
                m_error = "bone " + bone.name + " comes before its parent " + parent;
                return false;
            }
        } else if (!m_bones.empty()) {
            m_error = "bone " + bone.name + " has no parent";
            return false;
        }
        bone.x = number(b, "x", 0);
        bone.y = number(b, "y", 0);
        bone.rotation = number(b, "rotation", 0);
        bone.scaleX = number(b, "scaleX", 1);
        bone.scaleY = number(b, "scaleY", 1);
        m_bones.push_back(bone);
    }
    auto slots = doc.FindMember("slots");
    if (slots != doc.MemberEnd() && slots->value.IsArray()) {
        for (const auto& s : slots->value.GetArray()) {
            if (!s.IsObject()) continue;
            SkeletonSlot slot;
            slot.name = text(s, "name");
            slot.bone = findBone(text(s, "bone"));
            // A slot without a known bone fails the whole rig, whereas a timeline for an unknown
            // bone further down is just skipped.
            if (slot.bone < 0) {
                m_error = "slot " + slot.name + " names no bone";
                return false;
            }
            slot.part = text(s, "part", slot.name);
            slot.image = text(s, "image");
            slot.x = number(s, "x", 0);
            slot.y = number(s, "y", 0);
            slot.rotation = number(s, "rotation", 0);
            slot.width = number(s, "width", 0);
            slot.height = number(s, "height", 0);
            m_slots.push_back(slot);
        }
    }
    auto animations = doc.FindMember("animations");
    if (animations != doc.MemberEnd() && animations->value.IsObject()) {
        for (const auto& a : animations->value.GetObject()) {
            if (!a.value.IsObject()) continue;
            SkeletonAnimation animation;
            animation.name = a.name.GetString();
            float lastKey = 0;
            auto boneTimelines = a.value.FindMember("bones");
            if (boneTimelines != a.value.MemberEnd() && boneTimelines->value.IsObject()) {
                for (const auto& bt : boneTimelines->value.GetObject()) {
                    int bone = findBone(bt.name.GetString());
                    if (bone < 0 || !bt.value.IsObject()) continue;
                    static const std::pair<const char*, SkeletonTimeline::Kind> kinds[] = {
                        {"rotate", SkeletonTimeline::ROTATE},
                        {"translate", SkeletonTimeline::TRANSLATE},
                        {"scale", SkeletonTimeline::SCALE}};
                    for (const auto& kind : kinds) {
                        auto keys = bt.value.FindMember(kind.first);
                        if (keys == bt.value.MemberEnd() || !keys->value.IsArray()) continue;
                        SkeletonTimeline timeline;
                        timeline.bone = bone;
                        timeline.kind = kind.second;
                        float fallback = kind.second == SkeletonTimeline::SCALE ? 1 : 0;
                        for (const auto& k : keys->value.GetArray()) {
                            // A key is an array of time, first value and optional second value;
                            // entries without a numeric time are dropped.
                            if (!k.IsArray() || k.Size() < 2 || !k[0].IsNumber()) continue;
                            SkeletonTimeline::Key key{k[0].GetFloat(), k[1].IsNumber() ? k[1].GetFloat() : fallback,
                                                      fallback};
                            // A missing second value depends on the kind: the scale key [0.5, 2]
                            // means 2 on both axes, while the translate key [0.5, 2] moves x by 2
                            // and y by 0.
                            if (k.Size() > 2 && k[2].IsNumber()) key.b = k[2].GetFloat();
                            else if (kind.second == SkeletonTimeline::SCALE) key.b = key.a;
                            timeline.keys.push_back(key);
                            lastKey = std::max(lastKey, key.time);
                        }
                        // valueAt() needs ascending times, and a stable sort keeps keys of equal
                        // time in file order, which decides the direction of a step.
                        std::stable_sort(timeline.keys.begin(), timeline.keys.end(),
                                         [](const SkeletonTimeline::Key& x, const SkeletonTimeline::Key& y) {
                                             return x.time < y.time;
                                         });
                        if (!timeline.keys.empty()) animation.timelines.push_back(std::move(timeline));
                    }
                }
            }
            // Without a length of its own, an animation lasts until the latest key of its
            // timelines, or 0 when it has none.
            animation.length = number(a.value, "length", lastKey);
            m_animations.push_back(std::move(animation));
        }
    }
    return true;
}

SkeletonAffine SkeletonAffine::local(float x, float y, float rotationDeg, float sx, float sy) {
    // Clockwise on screen in a y-up space, like node rotation.
    double r = rotationDeg * M_PI / 180.0;
    float cs = static_cast<float>(std::cos(r)), sn = static_cast<float>(std::sin(r));
    SkeletonAffine m;
    // Scale is applied before rotation, and (a, b) and (c, d) are the images of the x and y axes.
    // At 90 degrees and scale 1 they are (0, -1) and (1, 0), so a point to the right turns to
    // point down.
    m.a = cs * sx;
    m.b = -sn * sx;
    m.c = sn * sy;
    m.d = cs * sy;
    m.tx = x;
    m.ty = y;
    return m;
}

// The right-hand transform acts first: parent * local takes a point from the bone's space into the
// parent's, then onwards.
SkeletonAffine SkeletonAffine::operator*(const SkeletonAffine& o) const {
    SkeletonAffine m;
    m.a = a * o.a + c * o.b;
    m.b = b * o.a + d * o.b;
    m.c = a * o.c + c * o.d;
    m.d = b * o.c + d * o.d;
    m.tx = a * o.tx + c * o.ty + tx;
    m.ty = b * o.tx + d * o.ty + ty;
    return m;
}

void SkeletonAffine::apply(float x, float y, float& ox, float& oy) const {
    ox = a * x + c * y + tx;
    oy = b * x + d * y + ty;
}

SkeletonPose::SkeletonPose(const SkeletonData* data) { setData(data); }

void SkeletonPose::setData(const SkeletonData* data) {
    m_data = data;
    setToSetupPose();
}

void SkeletonPose::setToSetupPose() {
    // A copy, so that animating this pose leaves the shared rig untouched. Without data the pose
    // is simply empty.
    m_bones = m_data ? m_data->getBones() : std::vector<SkeletonBone>();
    updateWorld();
}

void SkeletonPose::apply(const SkeletonAnimation& animation, float t) {
    for (const auto& timeline : animation.timelines) {
        // Guards against an animation made for a rig with more bones than this one.
        if (timeline.bone < 0 || timeline.bone >= static_cast<int>(m_bones.size())) continue;
        SkeletonBone& bone = m_bones[timeline.bone];
        float a, b;
        timeline.valueAt(t, a, b);
        switch (timeline.kind) {
            // Values are added to or multiplied with the current pose, so several animations can
            // be layered. For the same reason the pose must be reset before each new frame: a bone
            // at 30 with a key of 10 gives 40, but 50 if applied twice.
            case SkeletonTimeline::ROTATE: bone.rotation += a; break;
            case SkeletonTimeline::TRANSLATE: bone.x += a; bone.y += b; break;
            case SkeletonTimeline::SCALE: bone.scaleX *= a; bone.scaleY *= b; break;
        }
    }
}

void SkeletonPose::updateWorld() {
    m_world.assign(m_bones.size(), SkeletonAffine());
    for (size_t i = 0; i < m_bones.size(); ++i) {
        const SkeletonBone& b = m_bones[i];
        SkeletonAffine local = SkeletonAffine::local(b.x, b.y, b.rotation, b.scaleX, b.scaleY);
        // The parent's world transform is already final here, since its index is smaller.
        m_world[i] = b.parent >= 0 ? m_world[b.parent] * local : local;
    }
}

SkeletonAffine SkeletonPose::slotTransform(const SkeletonSlot& slot) const {
    SkeletonAffine local = SkeletonAffine::local(slot.x, slot.y, slot.rotation, 1, 1);
    if (slot.bone < 0 || slot.bone >= static_cast<int>(m_world.size())) return local;
    // Uses the world transforms from the last updateWorld(), so changes made by apply() show only
    // after that call.
    return m_world[slot.bone] * local;
}

}  // namespace engine

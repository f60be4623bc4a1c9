/*
 * Draws a rig from one image record per slot, kept index for index with the rig's slot list, and a
 * pose that places those slots. Setting the rig or the part mapping reloads the images and
 * measures the node again. advance() moves the track times and rebuilds the pose from them, while
 * draw() and the bounds only read it. Images, tracks and pose all depend on m_data, so init must
 * succeed before any of them is used.
 */
#include "engine/SkeletonNode.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "engine/Boxed.h"
#include "engine/Dictionary.h"
#include "engine/FileUtils.h"
#include "engine/Log.h"
#include "engine/Renderer.h"
#include "engine/Texture.h"

namespace engine {

bool SkeletonNode::init(const std::string& rigFile) {
    SkeletonData* data = SkeletonData::createFromFile(rigFile);
    return data && init(data);
}

// The order matters: loadImages() builds its paths from m_type and walks the slots of m_data, so
// both are set before it runs.
bool SkeletonNode::init(SkeletonData* data) {
    if (!data) return false;
    data->retain();
    m_data = data;
    m_type = data->getType();
    m_pose.setData(data);
    loadImages();
    return true;
}

SkeletonNode::~SkeletonNode() {
    for (auto& image : m_images)
        if (image.texture) image.texture->release();
    if (m_data) m_data->release();
}

void SkeletonNode::setPartMapping(const std::string& type, const std::map<std::string, std::string>& subParts) {
    if (!type.empty()) m_type = type;
    m_parts = subParts;
    loadImages();
}

// Entries whose value is not a String are dropped, and a null dictionary clears the mapping.
void SkeletonNode::setPartMapping(const std::string& type, const Dictionary* subParts) {
    std::map<std::string, std::string> parts;
    if (subParts) {
        for (const auto& entry : *subParts)
            if (auto* s = dynamic_cast<const String*>(entry.second)) parts[entry.first] = s->getString();
    }
    setPartMapping(type, parts);
}

void SkeletonNode::loadImages() {
    for (auto& image : m_images)
        if (image.texture) image.texture->release();
    m_images.assign(m_data->getSlots().size(), SlotImage());
    // Bundled skins, then the ones installed at run time.
    const std::string bases[] = {"skel/skins/" + m_type + "/", "installed/skel/skins/" + m_type + "/"};
    for (size_t i = 0; i < m_data->getSlots().size(); ++i) {
        const SkeletonSlot& slot = m_data->getSlots()[i];
        auto it = m_parts.find(slot.part);
        std::string skin = it != m_parts.end() && !it->second.empty() ? it->second : m_data->getDefaultSkin();
        if (skin == "blank" || slot.image.empty()) {
            m_images[i].hidden = true;
            continue;
        }
        // A skin without this image shows the rig's own.
        Texture* texture = nullptr;
        // The chosen skin is tried bundled, then installed, and only then the default skin in the
        // same order. A file that exists but gives no texture does not end the search.
        for (const std::string& s : {skin, m_data->getDefaultSkin()}) {
            for (const std::string& base : bases) {
                std::string path = base + s + "/" + slot.image;
                if (!FileUtils::instance().isFileExist(path)) continue;
                texture = TextureCache::instance().addImage(path);
                if (texture) break;
            }
            if (texture) break;
        }
        if (!texture) {
            log("skeleton: no image %s for %s", slot.image.c_str(), slot.name.c_str());
            m_images[i].hidden = true;
            continue;
        }
        texture->retain();
        m_images[i].texture = texture;
        m_images[i].width = slot.width > 0 ? slot.width : float(texture->getPixelsWide());
        m_images[i].height = slot.height > 0 ? slot.height : float(texture->getPixelsHigh());
    }
    // The content size follows the setup pose, whatever the animation does.
    SkeletonPose setup(m_data);
    // boundsInSkeleton() reads m_pose, so a setup pose is swapped in for the measurement and the
    // running pose is put back afterwards. This has to follow the loop above, which fills in the
    // sizes and hidden flags.
    std::swap(setup, m_pose);
    Rect box = boundsInSkeleton();
    std::swap(setup, m_pose);
    // A box starting at (-20, -5) gives the origin (20, 5), which moves its lower left corner to
    // the node's (0, 0).
    m_origin = Vec2(-box.getMinX(), -box.getMinY());
    setContentSize(box.size);
}

void SkeletonNode::setToSetupPose() {
    m_pose.setToSetupPose();
}

bool SkeletonNode::setAnimation(int track, const std::string& name, bool loop) {
    const SkeletonAnimation* animation = m_data->findAnimation(name);
    if (!animation || track < 0) return false;
    if (m_tracks.size() <= size_t(track)) m_tracks.resize(track + 1);
    m_tracks[track] = Track{animation, 0, loop};
    return true;
}

void SkeletonNode::clearTrack(int track) {
    if (track >= 0 && size_t(track) < m_tracks.size()) m_tracks[track] = Track();
}

void SkeletonNode::clearTracks() { m_tracks.clear(); }

std::string SkeletonNode::getCurrentAnimation(int track) const {
    if (track < 0 || size_t(track) >= m_tracks.size() || !m_tracks[track].animation) return "";
    return m_tracks[track].animation->name;
}

// Gives the raw accumulated time, not the looped one: a 2-second loop advanced by 5 seconds at
// time scale 1 reports 5.
float SkeletonNode::getTrackTime(int track) const {
    return track >= 0 && size_t(track) < m_tracks.size() ? m_tracks[track].time : 0;
}

std::vector<std::string> SkeletonNode::getAnimationNames() const {
    std::vector<std::string> names;
    for (const auto& a : m_data->getAnimations()) names.push_back(a.name);
    return names;
}

float SkeletonNode::getAnimationLength(const std::string& name) const {
    const SkeletonAnimation* a = m_data->findAnimation(name);
    return a ? a->length : -1;
}

void SkeletonNode::advance(float seconds) {
    for (auto& t : m_tracks)
        if (t.animation) t.time += seconds * m_timeScale;
    pose();
}

// apply() adds offsets, so each call starts again from the setup pose; otherwise they would pile
// up from frame to frame. The world maps come last because they depend on the final bone values.
void SkeletonNode::pose() {
    m_pose.setToSetupPose();
    for (const auto& t : m_tracks) {
        if (!t.animation) continue;
        float length = t.animation->length;
        float time = t.time;
        if (length > 0) {
            if (t.loop) {
                // fmod keeps the sign of the time, hence the correction: with length 2, a time of
                // 5 becomes 1, and -0.5 (from a negative time scale) becomes 1.5.
                time = std::fmod(time, length);
                if (time < 0) time += length;
            } else {
                time = std::min(time, length);
            }
        }
        m_pose.apply(*t.animation, time);
    }
    m_pose.updateWorld();
}

SkeletonAffine SkeletonNode::toNode() const {
    SkeletonAffine m;
    m.a = m_flipX ? -1 : 1;
    m.tx = m_origin.x;
    m.ty = m_origin.y;
    return m;
}

// All four corners are mapped, since a rotated slot can have its extremes at any of them. The
// limits start inverted so that the first corner replaces them; if they are still inverted at the
// end, no image is shown.
Rect SkeletonNode::boundsInSkeleton() const {
    float minX = std::numeric_limits<float>::max(), minY = minX, maxX = -minX, maxY = -minX;
    const auto& slots = m_data->getSlots();
    for (size_t i = 0; i < slots.size(); ++i) {
        if (m_images[i].hidden) continue;
        const SkeletonSlot& slot = slots[i];
        SkeletonAffine m = m_pose.slotTransform(slot);
        float hw = m_images[i].width / 2, hh = m_images[i].height / 2;
        for (float cx : {-hw, hw})
            for (float cy : {-hh, hh}) {
                float x, y;
                m.apply(cx, cy, x, y);
                minX = std::min(minX, x);
                maxX = std::max(maxX, x);
                minY = std::min(minY, y);
                maxY = std::max(maxY, y);
            }
    }
    if (minX > maxX) return Rect();
    return Rect(minX, minY, maxX - minX, maxY - minY);
}

// Mirroring swaps left and right, so the corners are sorted again. With origin x 20, a box from
// -20 to 30 maps to 0..50 unflipped, but to 40 and -10 when flipped, giving -10..40.
Rect SkeletonNode::getSkeletonBounds() const {
    Rect box = boundsInSkeleton();
    SkeletonAffine m = toNode();
    float x0, y0, x1, y1;
    m.apply(box.getMinX(), box.getMinY(), x0, y0);
    m.apply(box.getMaxX(), box.getMaxY(), x1, y1);
    return Rect(std::min(x0, x1), std::min(y0, y1), std::fabs(x1 - x0), std::fabs(y1 - y0));
}

// The product below works from right to left: a 100 × 60 image is first shifted by (-50, -30) to
// centre it, then placed by its slot, then moved and mirrored into the node.
void SkeletonNode::draw() {
    Renderer& r = Renderer::instance();
    SkeletonAffine toNodeSpace = toNode();
    const auto& slots = m_data->getSlots();
    for (size_t i = 0; i < slots.size(); ++i) {
        const SlotImage& image = m_images[i];
        if (image.hidden || !image.texture) continue;
        const SkeletonSlot& slot = slots[i];
        // The image's rectangle, centred on the slot's point.
        SkeletonAffine m = toNodeSpace * m_pose.slotTransform(slot) *
                           SkeletonAffine::local(-image.width / 2, -image.height / 2, 0, 1, 1);
        r.pushTransform(AffineTransform::make(m.a, m.b, m.c, m.d, m.tx, m.ty));
        Texture* t = image.texture;
        r.drawTexture(t, Rect(0, 0, float(t->getPixelsWide()), float(t->getPixelsHigh())), Size(image.width, image.height),
                      false, false, getDisplayedColor(), getDisplayedOpacity());
        r.popTransform();
    }
}

}  // namespace engine

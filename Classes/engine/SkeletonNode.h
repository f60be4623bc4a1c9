#pragma once
// A skeleton character: a rig (see SkeletonData.h) posed by animations on
// tracks and drawn slot by slot with the images of the skins its parts wear.
//
// Time passes only through advance(seconds): the node is never scheduled, so
// whoever shows it decides how far it moves (0 shows the current pose). Track
// animations loop or hold their last pose; later tracks are applied over
// earlier ones. The node's content size is the bounding box of the setup
// pose (stable while animating); the skeleton's origin (its feet) sits at
// (−left, −bottom) of that box, so anchor (0.5, 0) stands a symmetric
// character on its position. Horizontal mirroring flips the drawing about the
// origin, never the node's scale.

#include <map>
#include <string>
#include <vector>

#include "engine/Node.h"
#include "engine/SkeletonData.h"

namespace engine {

class Dictionary;
class Texture;

class SkeletonNode : public Node {
public:
    static SkeletonNode* createWithFile(const std::string& rigFile) { return make<SkeletonNode>(rigFile); }
    static SkeletonNode* createWithData(SkeletonData* data) { return make<SkeletonNode>(data); }
    bool init() override { return false; }
    bool init(const std::string& rigFile);
    bool init(SkeletonData* data);
    ~SkeletonNode() override;

    SkeletonData* getData() const { return m_data; }
    const std::string& getType() const { return m_type; }

    // Which skin each sub-part wears (sub-part → skin name); parts not named
    // wear the rig's own skin, the skin "blank" shows nothing. The dictionary
    // form takes engine strings.
    void setPartMapping(const std::string& type, const std::map<std::string, std::string>& subParts);
    void setPartMapping(const std::string& type, const Dictionary* subParts);
    const std::map<std::string, std::string>& getPartMapping() const { return m_parts; }

    void setToSetupPose();
    void setSlotsToSetupPose() { setToSetupPose(); }
    void setBonesToSetupPose() { setToSetupPose(); }

    // Starts an animation on a track from its beginning; false (nothing
    // changes) when the rig has no animation of that name.
    bool setAnimation(int track, const std::string& name, bool loop);
    void clearTrack(int track = 0);
    void clearTracks();
    // The animation on a track, or empty.
    std::string getCurrentAnimation(int track = 0) const;
    float getTrackTime(int track = 0) const;

    std::vector<std::string> getAnimationNames() const;
    bool hasAnimation(const std::string& name) const { return m_data->findAnimation(name) != nullptr; }
    // Seconds; negative when there is no such animation.
    float getAnimationLength(const std::string& name) const;

    void setTimeScale(float scale) { m_timeScale = scale; }
    float getTimeScale() const { return m_timeScale; }
    void setFlipX(bool flip) { m_flipX = flip; }
    bool isFlipX() const { return m_flipX; }

    // Moves every track on by seconds × time scale and poses the bones.
    void advance(float seconds);

    // Where the skeleton's origin (its feet) lies in the node.
    const Vec2& getSkeletonOrigin() const { return m_origin; }
    // The box around the shown images in the current pose (node space).
    Rect getSkeletonBounds() const;

    void draw() override;

private:
    struct Track {
        const SkeletonAnimation* animation = nullptr;
        float time = 0;
        bool loop = false;
    };
    struct SlotImage {
        Texture* texture = nullptr;  // retained
        bool hidden = false;
        float width = 0, height = 0;  // the slot's size, else the picture's
    };

    void loadImages();
    void pose();
    // Skeleton space → node space (offset and mirroring).
    SkeletonAffine toNode() const;
    Rect boundsInSkeleton() const;

    SkeletonData* m_data = nullptr;  // retained
    std::string m_type;
    std::map<std::string, std::string> m_parts;
    std::vector<SlotImage> m_images;
    std::vector<Track> m_tracks;
    SkeletonPose m_pose;
    Vec2 m_origin;  // where skeleton (0, 0) lies in the node
    float m_timeScale = 1;
    bool m_flipX = false;
};

}  // namespace engine

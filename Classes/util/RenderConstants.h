#pragma once
// The interface's size multipliers. The app sets the two flags at start
// from the screen; sizes and fonts of the screens and dialogs scale by them.

class RenderConstants {
public:
    // A high-resolution screen: the interface multiplier is 2.
    static bool m_bIsHD;
    // High-resolution pictures (the resources' "hd" folder): the asset
    // multiplier is 2 and fonts scale by 1.6666666.
    static bool m_bUsesHDAssets;

    static float getMultiplier() { return m_bIsHD ? 2.f : 1.f; }
    static float getAssetsMultiplier() { return m_bUsesHDAssets ? 2.f : 1.f; }
    static float getFontFactor() { return m_bUsesHDAssets ? 1.6666666f : 1.f; }
};

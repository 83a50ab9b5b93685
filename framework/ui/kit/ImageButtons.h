#pragma once

#include <juce_audio_processors/juce_audio_processors.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>

namespace orvane
{
/** An image button: `normalImage` while off, `onImage` while on. A press made with Ctrl held is
    ignored. With no images it is an invisible click area. Message thread. */
class OrvaneBaseButton : public juce::DrawableButton
{
public:
    OrvaneBaseButton();
    ~OrvaneBaseButton() override = default;

    /** Puts `normalImage` into `normalDrawable` and `onImage` into `onDrawable`, each sized to its
        image. The owner then installs them with setImages (which copies them), or calls
        installImages, and repeats this whenever the images change. */
    void applyImages();

    /** applyImages, then `normalDrawable` as the normal image and, when twoState, `onDrawable` as
        the normal-on image. */
    void installImages (bool twoState);

    void mouseDown (const juce::MouseEvent&) override;

    juce::DrawableImage normalDrawable;
    juce::DrawableImage onDrawable;
    juce::Image normalImage;
    juce::Image onImage;
    /** The area that takes the mouse, in local coordinates (read by OrvaneImageToggleButton). */
    juce::Rectangle<int> hitArea;
};

/** A button that acts when it goes down rather than when it is released. */
class OrvaneTriggerButton : public OrvaneBaseButton
{
public:
    OrvaneTriggerButton();
};

/** The preset bar's buttons and a panel's preset/options button. */
class OrvanePresetButton : public OrvaneTriggerButton
{
public:
    /** The picture a preset-bar button shows in the products that give it one. */
    enum class Kind
    {
        save = 0,
        remove = 1,
        previous = 2,
        next = 3
    };

    /** A button without images (a transparent click area until its owner gives it some). */
    OrvanePresetButton() = default;

    /** A button showing the image of its kind ("save", "delete", "prev" or "next"); no image when
        the product carries none. */
    explicit OrvanePresetButton (Kind kind);

    /** The image name of a kind. */
    static juce::String imageNameFor (Kind kind);
};

/** A toggle button bound to a boolean parameter that takes the mouse only inside `hitArea`. An
    empty or unknown parameter id gives a working, unbound toggle. */
class OrvaneImageToggleButton : public OrvaneBaseButton
{
public:
    OrvaneImageToggleButton (juce::AudioProcessorValueTreeState& tree, const juce::String& parameterId);
    ~OrvaneImageToggleButton() override;

    /** True exactly inside `hitArea` (left and top edges included). */
    bool hitTest (int x, int y) override;

    bool isBound() const noexcept { return attachment != nullptr; }

private:
    juce::AudioProcessorValueTreeState& tree;
    std::unique_ptr<juce::ButtonParameterAttachment> attachment;
};

/** A holder for a toggle whose two images are cut from one strip (the main on/off and
    oversampling switches). The owner calls setupButtonImages once after construction. */
class BuilderPluginCommonButton : public juce::Component
{
public:
    BuilderPluginCommonButton (juce::AudioProcessorValueTreeState& tree, const juce::String& parameterId);
    ~BuilderPluginCommonButton() override;

    void resized() override;

    /** Loads the strip, cuts the off and on frames from it, installs them and sets the hit area. */
    virtual void setupButtonImages() = 0;

    OrvaneImageToggleButton& getToggle() noexcept { return *toggle; }

protected:
    /** Cuts the two frames from the named strip, installs them and sets the toggle's hit area. */
    void setupFromStrip (const juce::String& stripName, juce::Rectangle<int> offFrame, juce::Rectangle<int> onFrame,
                         juce::Rectangle<int> hitArea);

    std::unique_ptr<OrvaneImageToggleButton> toggle;
};

/** Where a sprite switch cuts its pictures: the image, the off ("normal") and on pictures in the
    image's pixels, and the hit rectangle in the component's. Both pictures may be the same
    rectangle (switches used in pairs, one component per state). */
struct SpriteCut
{
    const char* imageName;
    juce::Rectangle<int> offPicture, onPicture, hitArea;
};

/** A switch whose two pictures are cut from one image as a SpriteCut says. The component answers
    its own hit test with the hit rectangle too, so the transparent rest of a large picture takes
    no clicks. Its pictures are installed at construction; a missing image leaves it without
    pictures. */
class SpriteSwitch : public BuilderPluginCommonButton
{
public:
    SpriteSwitch (juce::AudioProcessorValueTreeState& tree, const juce::String& parameterId, const SpriteCut& cut);

    void setupButtonImages() override;
    bool hitTest (int x, int y) override;

    const SpriteCut cut;
};

namespace modern
{
/** The main on/off switch: strip "MainOnOff", off frame on top. */
class OnOffButton : public BuilderPluginCommonButton
{
public:
    using BuilderPluginCommonButton::BuilderPluginCommonButton;
    void setupButtonImages() override;

    static juce::Rectangle<int> offFrame() { return {0, 0, 170, 114}; }
    static juce::Rectangle<int> onFrame() { return {0, 114, 170, 114}; }
    static juce::Rectangle<int> hitArea() { return {8, 2, 62, 44}; }
};

/** The oversampling switch: strip "Oversampling", on frame on top. */
class OversamplingButton : public BuilderPluginCommonButton
{
public:
    using BuilderPluginCommonButton::BuilderPluginCommonButton;
    void setupButtonImages() override;

    static juce::Rectangle<int> offFrame() { return {0, 116, 328, 114}; }
    static juce::Rectangle<int> onFrame() { return {0, 0, 328, 114}; }
    static juce::Rectangle<int> hitArea() { return {5, 7, 122, 44}; }
};
} // namespace modern
} // namespace orvane

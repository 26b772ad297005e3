/*
 * Builds the main view's controls and pictures and decides which of them are on screen. The
 * constructor sets up every child and adds it hidden, loads the pictures and arrow paths once, and
 * then calls updateTexts. updateTexts sets the language's texts and calls resized, which places
 * each control from PanelLayout. Visibility is settled only in showControls, from the view's own
 * visibility, the console and chooser flags, and whether the note has text; the public show and
 * hide methods set a flag and then call it. paint asks countDevices each time, so the chain's
 * fading follows the device count at the next repaint without storing the count.
 */
#include "ui/MainView.h"

#include "ui/FittedBounds.h"
#include "ui/PanelLayout.h"

#include <PictureData.h>

namespace zelvo
{
namespace
{
// Button colour while Ctrl is held; showCtrlLook switches between this and buttonGrey.
const juce::Colour ctrlHeldRed (0xffa56161);

/** A double-headed arrow that fills the area: its shafts run along the middle row. */
juce::Path arrowIn (juce::Rectangle<float> area)
{
    const auto x = area.getX(), y = area.getY();
    // The ten points are fixed in a 48 by 16 box, the size of PanelLayout's arrow rectangles. They
    // are only moved to the area's top left and never scaled. For firstArrow at (186, 154) the
    // tips land at (186, 162) and (234, 162).
    const std::initializer_list<juce::Point<float>> points{{0, 8},  {8, 16},  {8, 8},  {40, 8}, {40, 0},
                                                           {48, 8}, {40, 16}, {40, 8}, {8, 8},  {8, 0}};

    juce::Path path;
    path.startNewSubPath (points.begin()->translated (x, y));

    for (auto it = points.begin() + 1; it != points.end(); ++it)
        path.lineTo (it->translated (x, y));

    path.closeSubPath();
    return path;
}

// The image cache keys on the data pointer, so each picture is decoded once however often it is
// asked for.
juce::Image picture (const void* data, int size)
{
    return juce::ImageCache::getFromMemory (data, size);
}

/** The device-number chooser. It stands over the console pane when both are shown, so it fills
    its own bounds and the console's text does not run through it; and since the framework's
    slider keeps modifier changes to itself, it passes them on to the panel too, so Ctrl
    released over it ends the Ctrl look. */
class DeviceNumberSlider final : public juce::Slider
{
public:
    using juce::Slider::Slider;

    // The slider is set opaque in the constructor, so it must cover each of its pixels itself; the
    // white fill hides the console beneath before the slider's own parts are drawn.
    void paint (juce::Graphics& g) override
    {
        g.fillAll (juce::Colours::white);
        juce::Slider::paint (g);
    }

    // The Component base passes the change on to the parent, which the Slider override alone does
    // not.
    void modifierKeysChanged (const juce::ModifierKeys& modifiers) override
    {
        juce::Slider::modifierKeysChanged (modifiers);
        juce::Component::modifierKeysChanged (modifiers);
    }
};
} // namespace

// countDevices is stored and called at every paint, so whatever it captures must outlive the view.
MainView::MainView (std::function<int()> countDevicesToUse)
    : countDevices (std::move (countDevicesToUse))
{
    setUpButton (update, "updateButton");
    setUpButton (report, "sendReportButton");

    console.setComponentID ("consoleEditor");
    console.setMultiLine (true, true);
    console.setReturnKeyStartsNewLine (true);
    console.setReadOnly (true);
    console.setScrollbarsShown (true);
    console.setCaretVisible (false);
    console.setPopupMenuEnabled (true);
    console.setColour (juce::TextEditor::textColourId, juce::Colours::white);
    console.setColour (juce::TextEditor::backgroundColourId, juce::Colour (0xff2a2a2a));
    console.setColour (juce::TextEditor::highlightColourId, juce::Colour (0x40747474));
    // The scroll bar in the tool's greys, so it shows on the dark pane.
    console.setColour (juce::ScrollBar::thumbColourId, buttonGrey);
    console.setColour (juce::ScrollBar::trackColourId, juce::Colour (0xff555555));

    setUpLabel (detectedSpeakerLabel, false, juce::Justification::centredLeft);
    setUpLabel (connectedLabel, false, juce::Justification::centredRight);
    // The label may squeeze its text horizontally down to 0.7 of its width before cutting it
    // short.
    connectedLabel.setMinimumHorizontalScale (0.7f);

    speakerNumberSlider = std::make_unique<DeviceNumberSlider> ("speakerNumberSlider");
    speakerNumberSlider->setComponentID ("speakerNumberSlider");
    // Whole steps from 0 to 16, so chosenDeviceNumber returns one of seventeen values; the
    // starting 0 is set without notifying listeners.
    speakerNumberSlider->setRange (0.0, 16.0, 1.0);
    speakerNumberSlider->setValue (0.0, juce::dontSendNotification);
    speakerNumberSlider->setSliderStyle (juce::Slider::IncDecButtons);
    speakerNumberSlider->setTextBoxStyle (juce::Slider::TextBoxLeft, false, 80, 20);
    speakerNumberSlider->setColour (juce::Slider::textBoxTextColourId, juce::Colours::black);
    speakerNumberSlider->setColour (juce::Slider::textBoxHighlightColourId, juce::Colour (0x40ee2211));
    speakerNumberSlider->setColour (juce::Slider::thumbColourId, juce::Colour (0xffb2b2b2));
    speakerNumberSlider->setColour (juce::Slider::textBoxBackgroundColourId, juce::Colours::white);
    speakerNumberSlider->setOpaque (true);

    setUpLabel (deviceNumberLabel, false, juce::Justification::centredLeft);
    deviceNumberLabel.setColour (juce::Label::backgroundColourId, juce::Colours::white);

    setUpLabel (outcomeNoteLabel, false, juce::Justification::centred);
    outcomeNoteLabel.setMinimumHorizontalScale (0.8f);

    // In this order, so the chooser and its label stand over the console.
    for (auto* control :
         std::initializer_list<juce::Component*>{&update, &report, &console, &detectedSpeakerLabel, &connectedLabel,
                                                 speakerNumberSlider.get(), &deviceNumberLabel, &outcomeNoteLabel})
        addChildComponent (control);

    computerPicture = picture (PictureData::computer_png, PictureData::computer_pngSize);
    controllerPicture = picture (PictureData::controller_png, PictureData::controller_pngSize);
    speakersPicture = picture (PictureData::speakers_png, PictureData::speakers_pngSize);
    colourBar = picture (PictureData::colourbar_png, PictureData::colourbar_pngSize);
    firstArrow = arrowIn (PanelLayout::firstArrow);
    secondArrow = arrowIn (PanelLayout::secondArrow);
    // updateTexts ends in resized, so the controls get their first bounds here.
    updateTexts();
}

void MainView::updateTexts()
{
    // updateRunning is set only through showUpdateRunning and picks the two-line waiting text.
    update.setButtonText (updateRunning ? TRANS ("Updating..\nPlease Wait") : TRANS ("Update"));
    report.setButtonText (TRANS ("Send system report\nto Zelvo Audio"));
    deviceNumberLabel.setText (TRANS ("Device"), juce::dontSendNotification);
    // Fitted bounds depend on the text's length, so every text change is followed by placing the
    // controls again.
    resized();
}

void MainView::paint (juce::Graphics& g)
{
    // Above row 136 the band is solid grey and below row 360 solid white, inside greyBand's rows
    // 130 to 400.
    g.setGradientFill (juce::ColourGradient::vertical (juce::Colour (0xffd2d2d2), PanelLayout::greyBandFadeTop,
                                                       juce::Colours::white, PanelLayout::greyBandFadeBottom));
    g.fillRect (PanelLayout::greyBand);

    // Pictures are centred in their areas and shrunk if too large, never enlarged.
    const auto placement = juce::RectanglePlacement::centred | juce::RectanglePlacement::onlyReduceInSize;
    const auto drawPicture = [&] (const juce::Image& image, juce::Rectangle<float> area, float opacity)
    {
        g.setOpacity (opacity);
        g.drawImage (image, area, placement);
    };

    // With no device, the controller and speakers are half faded and both arrows are faint. One
    // device lights the controller and the first arrow. Two or more devices light the whole chain.
    const auto numDevices = countDevices();
    drawPicture (computerPicture, PanelLayout::computerPicture, 1.0f);
    drawPicture (controllerPicture, PanelLayout::controllerPicture, numDevices > 0 ? 1.0f : 0.5f);
    drawPicture (speakersPicture, PanelLayout::speakersPicture, numDevices > 1 ? 1.0f : 0.5f);
    drawPicture (colourBar, PanelLayout::colourBar, 1.0f);

    g.setColour (juce::Colours::black.withAlpha ((juce::uint8) (numDevices > 0 ? 255 : 76)));
    g.fillPath (firstArrow);
    g.setColour (juce::Colours::black.withAlpha ((juce::uint8) (numDevices > 1 ? 255 : 76)));
    g.fillPath (secondArrow);
}

void MainView::resized()
{
    // Text controls are fitted to their text within their room; the console, chooser and note keep
    // fixed bounds.
    placeFitted (update, PanelLayout::updateButton, PanelLayout::updateButtonRoom);
    placeFitted (report, PanelLayout::sendReportButton, PanelLayout::sendReportButtonRoom);
    console.setBounds (PanelLayout::consoleEditor);
    placeFitted (detectedSpeakerLabel, PanelLayout::detectedSpeakerLabel, PanelLayout::detectedSpeakerLabelRoom);
    placeFitted (connectedLabel, PanelLayout::connectedLabel, PanelLayout::connectedLabelRoom);
    speakerNumberSlider->setBounds (PanelLayout::speakerNumberSlider);
    placeFitted (deviceNumberLabel, PanelLayout::deviceNumberLabel, PanelLayout::deviceNumberLabelRoom);
    outcomeNoteLabel.setBounds (PanelLayout::outcomeNoteLabel);
}

void MainView::showControls()
{
    // Runs after the view is shown or hidden and after each flag change, and it is what shows the
    // children that were added hidden.
    const auto shown = isVisible();

    for (auto* control :
         std::initializer_list<juce::Component*>{&update, &report, &detectedSpeakerLabel, &connectedLabel})
        control->setVisible (shown);

    // The console and the chooser can both be shown; the chooser, added later, then covers part of
    // the console's rows.
    console.setVisible (shown && consoleShown);
    speakerNumberSlider->setVisible (shown && chooserShown);
    deviceNumberLabel.setVisible (shown && chooserShown);

    // The note shows once there is something to say; it gives way to the console and to the
    // device chooser, which stand where it stands.
    outcomeNoteLabel.setVisible (shown && !consoleShown && !chooserShown && outcomeNoteLabel.getText().isNotEmpty());
}

void MainView::showDeviceCount (const juce::String& speakerText, const juce::String& connectionText)
{
    detectedSpeakerLabel.setText (speakerText, juce::dontSendNotification);
    connectedLabel.setText (connectionText, juce::dontSendNotification);
    // Only the two changed labels are refitted, rather than running the whole of resized.
    placeFitted (detectedSpeakerLabel, PanelLayout::detectedSpeakerLabel, PanelLayout::detectedSpeakerLabelRoom);
    placeFitted (connectedLabel, PanelLayout::connectedLabel, PanelLayout::connectedLabelRoom);
}

void MainView::setDeviceButtonsEnabled (bool enabled)
{
    update.setEnabled (enabled);
    report.setEnabled (enabled);
}

void MainView::showUpdateRunning (bool running)
{
    // false does not enable the buttons again; the caller does that with setDeviceButtonsEnabled.
    if (running)
        setDeviceButtonsEnabled (false);

    updateRunning = running;
    updateTexts();
}

void MainView::showCtrlLook (bool held)
{
    // held picks ctrlHeldRed and shows the chooser; false returns to buttonGrey and hides it.
    setButtonColours (held ? ctrlHeldRed : buttonGrey);
    chooserShown = held;
    showControls();
}

void MainView::hideDeviceChooser()
{
    chooserShown = false;
    showControls();
}

int MainView::chosenDeviceNumber() const
{
    // The slider steps by one, so the cast drops no fraction.
    return (int) speakerNumberSlider->getValue();
}

void MainView::showConsole (bool shown)
{
    consoleShown = shown;
    showControls();
}

void MainView::resetConsole (const juce::String& text)
{
    // false: the editor sends no text-changed message.
    console.setText (text, false);
}

void MainView::appendToConsole (const juce::String& text)
{
    // The caret goes to the end first, so the text lands after the last line even if the user
    // clicked or selected text in the pane.
    console.moveCaretToEnd();
    console.insertTextAtCaret (text);
}

void MainView::setOutcomeNote (const juce::String& note)
{
    outcomeNoteLabel.setText (note, juce::dontSendNotification);
    // Visibility depends on whether the note has text, so setting an empty note hides the label.
    showControls();
}

juce::String MainView::getOutcomeNote() const
{
    return outcomeNoteLabel.getText();
}

void MainView::setButtonColours (juce::Colour colour)
{
    update.setColour (juce::TextButton::buttonColourId, colour);
    report.setColour (juce::TextButton::buttonColourId, colour);
}
} // namespace zelvo

/*
 * Checks the firmware images built into the program against three sources: a fixed table of
 * expected size, component and version; the Intel HEX text rules for the two HEX images; and the
 * CSV table the build embeds from. The parameterised fixture indexes rows() with GetParam(), so
 * each of the six rows runs as its own case of both TEST_P tests. The upload case copies an image,
 * runs it through HexUploadJob or LdrUploadJob on a simulated two-device chain, and then reads
 * back the version property that the row names.
 */
#include "update/EmbeddedImage.h"
#include "SimulatedSession.h"
#include "device/FirmwareCatalogue.h"
#include "transfer/HexImageReader.h"
#include "transfer/HexUploadJob.h"
#include "transfer/LdrUploadJob.h"

#include <gtest/gtest.h>

namespace zelvo
{
namespace
{
// One expected description of an embedded image: the image is held by reference to what its
// accessor returns, and the hex flag picks which upload job the upload test builds.
struct ImageRow
{
    const EmbeddedImage& image;
    FirmwareComponent component;
    size_t size;
    // Compared both with image.brings and, as "major.minor" text, with what the simulated device
    // reports after the upload.
    FirmwareVersion brings;
    bool hex;
    int position;                   // where the image is flashed on the test chain
    DeviceProperty versionProperty; // where the flashed device reports it
};

// Takes exactly image.size bytes as text, so the checks see every byte of the image and do not
// depend on a terminating zero.
juce::String textOf (const EmbeddedImage& image)
{
    return juce::String (reinterpret_cast<const char*> (image.data), image.size);
}
} // namespace

class EmbeddedImageTest : public ::testing::TestWithParam<int>
{
protected:
    // Built fresh on each call; the order here is the parameter order, so a new row also needs the
    // upper bound of the Range at the instantiation raised.
    static std::vector<ImageRow> rows()
    {
        return {
            {picAppImage(), FirmwareComponent::PicApp, 146637, {4, 9}, true, 1, DeviceProperty::AppVersion},
            {dspBootloaderImage(),
             FirmwareComponent::DspBootloader,
             10336,
             {1, 2},
             false,
             1,
             DeviceProperty::DspBootloaderVersion},
            {dspAppImage(), FirmwareComponent::DspApp, 42816, {5, 2}, false, 1, DeviceProperty::DspAppVersion},
            {lmxAppImage(), FirmwareComponent::LmxApp, 20238, {1, 0}, true, 1, DeviceProperty::LmxAppVersion},
            {controllerImageLine1(),
             FirmwareComponent::ControllerApp,
             152576,
             {2, 7},
             false,
             0,
             DeviceProperty::AppVersion},
            {controllerImageLine2(),
             FirmwareComponent::ControllerApp,
             290324,
             {3, 9},
             false,
             0,
             DeviceProperty::AppVersion},
        };
    }
};

TEST_P (EmbeddedImageTest, HasItsRolesSizeComponentAndVersion)
{
    const auto row = rows()[(size_t) GetParam()];
    EXPECT_EQ (row.image.size, row.size);
    EXPECT_EQ (row.image.component, row.component);
    EXPECT_EQ (row.image.brings, row.brings);
    // copy() is checked on both size and bytes, so a copy that is truncated or altered fails here.
    EXPECT_EQ (row.image.copy().getSize(), row.size);
    EXPECT_EQ (std::memcmp (row.image.copy().getData(), row.image.data, row.size), 0);
}

TEST (EmbeddedHexImageTest, CrLfIntelHexWithSoundRecordsEndingWithTheEndOfFileRecord)
{
    for (const auto* hexImage : {&picAppImage(), &lmxAppImage()})
    {
        SCOPED_TRACE (hexImage->name);

        const auto text = textOf (*hexImage);
        EXPECT_TRUE (text.startsWith (":"));
        EXPECT_TRUE (text.endsWith (":00000001FF\r\n"));
        // Each count is how many characters a removal drops: lineFeeds counts '\n', returns counts
        // '\r', and pairs is half of what removing "\r\n" drops. All three are equal only when
        // every CR and LF sits in a CRLF pair; for example, "A\r\nB\n" gives 2 line feeds but 1
        // pair.
        const auto lineFeeds = text.length() - text.removeCharacters ("\n").length();
        const auto returns = text.length() - text.removeCharacters ("\r").length();
        const auto pairs = (text.length() - text.replace ("\r\n", "").length()) / 2;
        EXPECT_EQ (lineFeeds, pairs);
        EXPECT_EQ (returns, pairs);

        // Every record is sound: the reader rejects a bad checksum, a wrong count or a missing end.
        HexImage image;
        juce::StringArray lines;
        // The reader's messages go into lines through the callback, and they are printed only when
        // the parse fails.
        EXPECT_TRUE (
            parseHexImage (hexImage->data, hexImage->size, image, [&] (const std::string& line) { lines.add (line); }))
            << lines.joinIntoString ("\n");
    }
}

TEST_P (EmbeddedImageTest, TheDeviceReportsTheVersionTheImageBringsAfterItsUpload)
{
    const auto row = rows()[(size_t) GetParam()];
    // Every version in this scenario is below what the rows bring, so a read-back equal to brings
    // shows the upload changed it.
    SimulatedSession sim (scenarioWith (R"([ { "deviceId": 5, "platformVersion": "1.0", "appVersion": "1.1" },
        { "deviceId": 4, "appVersion": "1.1", "dspAppVersion": "1.1", "dspBootloaderVersion": "0.1", "lmxAppVersion": "0.1" } ])"));

    auto block = row.image.copy();
    auto status = UploadStatus::notStarted;

    if (row.hex)
    {
        HexUploadJob job (sim.session, row.position, block, row.component);
        sim.jobs.runJob ("upload", job);
        status = job.outcome().status;
    }
    else
    {
        // The optional start address is dereferenced unchecked, so every non-HEX row must name a
        // component that has one.
        LdrUploadJob job (sim.session, row.position, block, *ldrStartAddressOf (row.component));
        sim.jobs.runJob ("upload", job);
        status = job.outcome().status;
    }

    // The console lines are attached so that a wrong status shows how far the job got.
    EXPECT_EQ (codeOf (status), 5) << sim.console.getLines().joinIntoString ("\n");
    // Version text is built as major "." minor; for example, {4, 9} must read back as "4.9".
    EXPECT_EQ (sim.versionAt (row.position, row.versionProperty),
               juce::String (row.brings.major) + "." + juce::String (row.brings.minor));
}

INSTANTIATE_TEST_SUITE_P (AllSix, EmbeddedImageTest, ::testing::Range (0, 6));

// The images the code sees are the rows of the table the build embeds from: named by it,
// bringing its version, of a component that travels in its format, and as large as its
// placeholder unless a real image lies beside the table.
TEST (EmbeddedImageTableTest, EachRowOfTheRolesTableIsAnEmbeddedImage)
{
    const juce::File table (ZELVO_FIRMWARE_TABLE);
    juce::StringArray rows;
    table.readLines (rows);
    rows.removeEmptyStrings();
    // The header fixes the column order used below: file 0, format 1, brings 3, bytes 4, function
    // 5.
    ASSERT_EQ (rows[0], "file,format,component,brings,bytes,function,image");
    rows.remove (0);

    const auto images = embeddedImages();
    // Data row i is matched with embeddedImages()[i], so the embedded list must keep the table's
    // row order.
    ASSERT_EQ (images.size(), (size_t) rows.size());

    for (size_t i = 0; i < images.size(); ++i)
    {
        const auto row = rows[(int) i];
        SCOPED_TRACE (row);
        juce::StringArray fields;
        // The quote character keeps a quoted field that contains commas as one token.
        fields.addTokens (row, ",", "\"");
        const auto& image = *images[i];

        EXPECT_EQ (juce::String (image.name), fields[5]);
        EXPECT_EQ (juce::String (image.brings.major) + "." + juce::String (image.brings.minor), fields[3]);
        EXPECT_EQ (isHexComponent (image.component), fields[1] == "hex");
        // The bytes column is only compared when no file named in column 0 exists beside the
        // table.
        if (!table.getSiblingFile (fields[0]).existsAsFile())
        {
            EXPECT_EQ (image.size, (size_t) fields[4].getLargeIntValue());
        }
    }
}
} // namespace zelvo

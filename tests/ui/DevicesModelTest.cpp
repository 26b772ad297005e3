/*
 * Checks that DevicesModel reads a simulated chain into rows and how a DevicesTable over it shows
 * them. Each device gets a row with its position, name, serial number and hexadecimal device ID.
 * Below it comes one row per processor image, with its current version, the built-in version and
 * the update decision. The tests also check that a forced controller decision reads the same as
 * the console's reason, in any language. A failed readout keeps the rows already read and reports
 * a problem until clear() is called.
 */
#include "ui/DevicesModel.h"
#include "tests/update/SimulatedSession.h"
#include "ui/DevicesTable.h"
#include "ui/WindowLanguage.h"
#include "update/UpdatePlan.h"

namespace zelvo
{
namespace
{
/** Every row as the table shows it: its seven cells joined by " | ". */
juce::StringArray tableLines (const DevicesModel& model)
{
    DevicesTable table (model);
    table.refresh();
    juce::StringArray lines;

    // Rows are counted from the model, so each model row index is also the table row passed to
    // cellText.
    for (int row = 0; row < (int) model.rows().size(); ++row)
    {
        juce::StringArray cells;

        // This relies on the column IDs running contiguously from position to decision, seven
        // cells per line; trimming makes the cells compare without their padding.
        for (int column = DevicesTable::positionColumn; column <= DevicesTable::decisionColumn; ++column)
            cells.add (table.cellText (row, column).trim());

        lines.add (cells.joinIntoString (" | "));
    }

    return lines;
}
} // namespace

TEST (DevicesModel, ListsEveryDeviceAndProcessorWithTheStatusPlan)
{
    // The 195 device shows as 0xC3, its ID in hexadecimal. The 2003 device's PIC app v5.0 is above
    // the built-in v4.9, so that row says "newer than built-in" rather than being updated.
    SimulatedSession rig (scenarioWith (R"([
        { "deviceId": 5, "platformVersion": "1.0", "appVersion": "2.5", "serialNumber": 1001 },
        { "deviceId": 4, "appVersion": "4.9", "dspBootloaderVersion": "1.2", "dspAppVersion": "5.2",
          "lmxAppVersion": "0.9", "serialNumber": 2001 },
        { "deviceId": 195, "appVersion": "4.9", "dspBootloaderVersion": "1.2", "dspAppVersion": "5.2",
          "serialNumber": 2002 },
        { "deviceId": 3, "appVersion": "5.0", "dspBootloaderVersion": "1.3", "dspAppVersion": "6.0",
          "serialNumber": 2003 }
    ])",
                                        "[]", true));
    DevicesModel model (rig.session);

    // The readout happens only on read(); constructing the model does not query the session.
    model.read();

    EXPECT_EQ (tableLines (model).joinIntoString ("\n"),
               juce::StringArray ({
                                      "0 | Zelvo Deck | 1001 | 0x05 |  |  | ",
                                      " | Main Application |  |  | v2.5 | v3.9 | will be updated to v3.9",
                                      "1 | Zelvo Sola | 2001 | 0x04 |  |  | ",
                                      " | PIC app |  |  | v4.9 | v4.9 | up to date",
                                      " | DSP Bootloader |  |  | v1.2 | v1.2 | up to date",
                                      " | DSP Application |  |  | v5.2 | v5.2 | up to date",
                                      " | LMX PIC app |  |  | v0.9 | v1.0 | will be updated to v1.0",
                                      "2 | Zelvo Sola | 2002 | 0xC3 |  |  | ",
                                      " | PIC app |  |  | v4.9 | v4.9 | forced: no valid image",
                                      " | DSP Bootloader |  |  | v1.2 | v1.2 | forced: no valid image",
                                      " | DSP Application |  |  | v5.2 | v5.2 | forced: no valid image",
                                      "3 | Zelvo Sola | 2003 | 0x03 |  |  | ",
                                      " | PIC app |  |  | v5.0 | v4.9 | newer than built-in",
                                      " | DSP Bootloader |  |  | v1.3 | v1.2 | newer than built-in",
                                      " | DSP Application |  |  | v6.0 | v5.2 | newer than built-in",
                                  })
                   .joinIntoString ("\n"));
    EXPECT_TRUE (model.problem().isEmpty());
    // Reading must only query: any recorded call whose name contains Upload would mean the readout
    // changed a device.
    EXPECT_EQ (rig.chain.callNames().joinIntoString (",").contains ("Upload"), false) << "reading uploads nothing";
}

TEST (DevicesModel, TheControllerForcedByItsDeviceIdSaysWhy)
{
    ControllerReadout readout;
    readout.deviceId = 7;
    readout.app = controllerImageLine1().brings;
    // The app already matches the image's version, so the update is forced only because the device
    // ID is not 5.
    const auto forced = decideController (readout, controllerImageLine1());
    ASSERT_TRUE (forced.update);

    // The console's reason and the table's cell say the same, the cell from its own template.
    EXPECT_EQ (forced.reason, "device ID 7 is not 5");
    // The first argument changes the wording for the same decision: 0 gives the device-ID reason,
    // 2 the invalid-image text.
    EXPECT_EQ (DevicesModel::decisionText (0, forced), "forced: device ID 7 is not 5");
    EXPECT_EQ (DevicesModel::decisionText (2, forced), "forced: no valid image");

    // In another language the reason is translated too, not an English tail behind a German word.
    speakLanguage ("de", {});
    EXPECT_EQ (DevicesModel::decisionText (0, forced),
               juce::CharPointer_UTF8 ("erzwungen: Ger\xc3\xa4te-ID 7 ist nicht 5"));
    // speakLanguage changes global mappings, so they are reset to keep later tests in English.
    juce::LocalisedStrings::setCurrentMappings (nullptr);
}

TEST (DevicesModel, AReadoutThatFailsKeepsWhatWasReadAndSaysWhy)
{
    SimulatedSession rig (scenarioWith (R"([
        { "deviceId": 5, "platformVersion": "1.0", "appVersion": "3.9", "serialNumber": 1001 },
        { "deviceId": 3, "appVersion": "4.9", "dspBootloaderVersion": "1.2", "dspAppVersion": "5.2" }
    ])",
                                        R"([{ "call": "RefreshData", "nth": 2, "result": 1 }])", true));
    DevicesModel model (rig.session);

    model.read();

    ASSERT_EQ (model.rows().size(), 2u);
    EXPECT_EQ (model.rows()[1].decision, "up to date");
    EXPECT_EQ (model.problem(), "Failed to refresh data");

    // clear() drops the rows and the problem text together.
    model.clear();
    EXPECT_TRUE (model.rows().empty());
    EXPECT_TRUE (model.problem().isEmpty());
}
} // namespace zelvo

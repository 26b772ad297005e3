/*
 * Tests of the manual firmware upload, run against a SimulatedSession. Each test builds a chain
 * from scenario JSON and writes a firmware file into a fresh temporary folder. It then sets the
 * file or device the simulated prompts will pick and runs runUpdate, runManualUpdate or
 * runSingleDeviceUpdate. Results are read back from the last message box (split by
 * splitFailureBox), the console lines, the job titles, the prompts shown and the names of the
 * calls the chain received. The rows cover file kinds per processor, refusals before any device
 * call, the confirmation and its warnings, and the verdict after the upload.
 */
#include "update/ManualUpdate.h"
#include "SimulatedSession.h"
#include "tests/FailureBox.h"
#include "update/EmbeddedImage.h"
#include "update/UpdateRunner.h"

#include <gtest/gtest.h>

#include <cstdlib>

namespace zelvo
{
namespace
{
// Builds a powered three-device chain with no faults. Position 0 is the controller, with the given
// platform and app version; positions 1 and 2 are two identical loudspeakers at PIC 4.8 and DSP
// 5.1. The platform decides which controller file kind is accepted.
juce::String chainWithController (const char* platform, const char* app = "2.6")
{
    return scenarioWith (R"([ { "deviceId": 5, "platformVersion": ")" + juce::String (platform) +
                             R"(", "appVersion": ")" + app + R"(" },
        { "deviceId": 3, "appVersion": "4.8", "dspAppVersion": "5.1", "dspBootloaderVersion": "1.1" },
        { "deviceId": 3, "appVersion": "4.8", "dspAppVersion": "5.1", "dspBootloaderVersion": "1.1" } ])",
                         "[]", true);
}

class ManualUpdateTest : public ::testing::Test
{
protected:
    // SetUp creates the folder and TearDown removes it with everything in it, so files written by
    // one test never reach the next.
    void SetUp() override { folder.createDirectory(); }
    void TearDown() override { folder.deleteRecursively(); }

    // Writes raw bytes under the temp folder. It makes the parent folders first, so nested paths
    // such as "release_5_1/v2.3/pic.pic" can be written. The expectation records a failed write
    // without stopping the test.
    juce::File write (const juce::String& relativePath, const void* data, size_t size)
    {
        const auto file = folder.getChildFile (relativePath);
        file.getParentDirectory().createDirectory();
        // replaceWithData deletes the file for no bytes.
        EXPECT_TRUE (size == 0 ? file.create().wasOk() : file.replaceWithData (data, size));
        return file;
    }

    // The default content "firmware" is no valid image, so rows that use it either stop before the
    // upload or fail during it.
    juce::File write (const juce::String& relativePath, const juce::String& text = "firmware")
    {
        return write (relativePath, text.toRawUTF8(), (size_t) text.getNumBytesAsUTF8());
    }

    /** The closing box as the collected lines make it (see explanationOf for the rest). */
    static juce::String boxOf (const SimulatedSession& sim)
    {
        // Only the last message counts, and "(no box)" is returned when none was shown, so a
        // missing box shows up as a readable mismatch.
        return sim.prompts.messages.empty() ? juce::String ("(no box)")
                                            : splitFailureBox (sim.prompts.messages.back().text).collected;
    }

    /** What a failed box adds after the collected lines: cause, devices not reached, next step. */
    static juce::String explanationOf (const SimulatedSession& sim)
    {
        return sim.prompts.messages.empty() ? juce::String ("(no box)")
                                            : splitFailureBox (sim.prompts.messages.back().text).explanation;
    }

    /** Picks the file in the dialog and runs the manual update at the position. */
    static void runWith (SimulatedSession& sim, const juce::File& file, int position)
    {
        // The simulated file dialog answers with this path, and the update then runs at the given
        // chain position.
        sim.prompts.chosenFile = file.getFullPathName();
        runUpdate (sim.session, true, position);
    }

    // A random 64-bit hex suffix gives each fixture its own folder under the temp directory.
    const juce::File folder =
        juce::File::getSpecialLocation (juce::File::tempDirectory)
            .getChildFile ("zelvo-manual-" + juce::String::toHexString (juce::Random::getSystemRandom().nextInt64()));
};

struct FailingUploads
{
    // Every start fails, the LDR start with its three retries too: each upload ends at status 1.
    static constexpr const char* faults =
        R"([ { "call": "UploadHEXStart", "nth": 1 }, { "call": "UploadLDRStart", "nth": 1 },
        { "call": "UploadLDRStart", "nth": 2 }, { "call": "UploadLDRStart", "nth": 3 }, { "call": "UploadLDRStart", "nth": 4 } ])";
};
} // namespace

TEST_F (ManualUpdateTest, AsksForAFileInTheFirmwareFolder)
{
    // No chosen file is set, so the dialog returns nothing. The run aborts after the console
    // lines, with no message box and no chain call.
    SimulatedSession sim (chainWithController ("0.2"));
    runUpdate (sim.session, true, 1);

    const auto firmware =
        juce::File::getSpecialLocation (juce::File::currentExecutableFile).getSiblingFile ("firmware");
    juce::StringArray expectedLines;
    expectedLines.add ("Update - non-auto");
    expectedLines.add ("Parent Directory: " + firmware.getFullPathName());
    expectedLines.add ("No file selected, aborting");
    EXPECT_EQ (sim.console.getLines(), expectedLines);
    // The dialog is recorded as "title|folder|patterns"; when a position is given directly, every
    // file kind is offered, controller ones included.
    ASSERT_EQ (sim.prompts.fileDialogs.size(), 1);
    EXPECT_EQ (
        sim.prompts.fileDialogs[0],
        "Select firmware file|" + firmware.getFullPathName() +
            "|*.dspbl;*.dsp;*.flt;*.picbl;*.pic;*.lmx;*.zd;*.zd2;*.smpspribl;*.smpsprilb;*.smpssecbl;*.smpsseclb");
    EXPECT_TRUE (sim.prompts.messages.empty());
    EXPECT_TRUE (sim.chain.calls().empty());
}

TEST_F (ManualUpdateTest, EachExtensionAtALoudspeaker)
{
    // Each row names a file, the part it maps to and the failure line. A null part means the
    // loudspeaker refuses that file kind (.picbl, .zd or no extension) before any job starts.
    const struct
    {
        const char* fileName;
        const char* part; // nullptr: refused
        const char* failureLine;
        int code = 0; // the upload status: a HEX text that is no HEX stops at 0, an LDR start that fails at 1
    } rows[] = {
        {"fw_4_9.pic", "PIC app", "Failed to upload Zelvo Sola firmware\n"},
        {"FIRMWARE_4_9.PIC", "PIC app", "Failed to upload Zelvo Sola firmware\n"},
        {"fw_4_9.lmx", "PIC app", "Failed to upload Zelvo LMX firmware\n"},
        {"fw_4_9.Dsp", "DSP Application", "Failed to upload DSP firmware\n", 1},
        {"fw_4_9.smpspribl", "Primary SMPS app", "Failed to upload SMPS Primary firmware\n"},
        {"fw_4_9.smpsprilb", "Primary SMPS bootloader", "Failed to upload SMPS Primary bootloader firmware\n"},
        {"fw_4_9.smpssecbl", "Secondary SMPS app", "Failed to upload SMPS Secondary firmware\n"},
        {"fw_4_9.SMPSSECLB", "Secondary SMPS bootloader", "Failed to upload SMPS Secondary bootloader firmware\n"},
        {"fw_4_9.flt", "DSP Filters", "Failed to upload DSP filters\n", 1},
        {"fw_4_9.dspbl", "DSP Bootloader", "Failed to upload DSP bootloader\n", 1},
        {"fw_4_9.picbl", nullptr, "Selected file not for speakers, please select other file or other device.\n"},
        {"fw_4_9.zd", nullptr, "Selected file not for speakers, please select other file or other device.\n"},
        {"fw_4_9", nullptr, "Selected file not for speakers, please select other file or other device.\n"},
    };

    for (const auto& row : rows)
    {
        SCOPED_TRACE (row.fileName);
        // Swaps the scenario's empty fault list for FailingUploads::faults, so every upload start
        // fails and every box ends in failure.
        SimulatedSession sim (chainWithController ("0.2").replace (R"("faults": [])", juce::String (R"("faults": )") +
                                                                                          FailingUploads::faults));
        runWith (sim, write (row.fileName), 1);

        // Only .lmx files are reported under the Zelvo LMX name; every other part is reported
        // under Zelvo Sola.
        const juce::String model = juce::String (row.fileName).endsWith ("lmx") ? "Zelvo LMX" : "Zelvo Sola";
        const auto expectedFailure =
            row.part == nullptr ? juce::String (row.failureLine)
                                : model + juce::String ("1 ") + row.part + " update failed during upload with code [" +
                                      juce::String (row.code) + "]. Aborting.\n" + row.failureLine;
        EXPECT_EQ (boxOf (sim), "Update FAILED !\n\n" + expectedFailure + "\n\n");
        // A refused file starts no job. An accepted one starts exactly one job titled "Step
        // (2/3)", because position 1 is the second of three devices, with v4.9 taken from
        // "fw_4_9".
        EXPECT_EQ (sim.jobs.titles,
                   row.part == nullptr
                       ? juce::StringArray()
                       : juce::StringArray ({"Step (2/3) \n" + model + " (1) updating " + row.part + " to v4.9"}));
    }
}

TEST_F (ManualUpdateTest, ControllerFilesByFirmwareLine)
{
    // Platform 0.2 takes .zd, 1.0 takes .zd2 in any case, 0.5 takes neither, and speaker files are
    // refused at the controller.
    const struct
    {
        const char* platform;
        const char* fileName;
        bool uploaded;
    } rows[] = {
        {"0.2", "deck_2_7.zd", true},     {"0.2", "deck_2_7.zd2", false}, {"1.0", "deck_2_7.ZD2", true},
        {"1.0", "deck_2_7.zd", false},    {"0.5", "deck_2_7.zd", false},  {"0.5", "deck_2_7.zd2", false},
        {"0.2", "deck_2_7.picbl", false}, {"0.2", "deck_2_7.pic", false},
    };

    for (const auto& row : rows)
    {
        SCOPED_TRACE (juce::String (row.platform) + " " + row.fileName);
        SimulatedSession sim (chainWithController (row.platform));
        const auto& image = controllerImageLine1(); // brings 2.7, as the file names say
        // Position 0 is the controller. The same controller image is written under each name, so
        // only the name decides.
        runWith (sim, write (row.fileName, image.data, image.size), 0);

        if (row.uploaded)
        {
            EXPECT_EQ (boxOf (sim), "Update finished !\n\nZelvo Deck 0 updated from v2.6 to v2.7\n");
            EXPECT_EQ (sim.jobs.titles[0], "Step (1/3) \nZelvo Deck (0) updating Main Application to v2.7");
        }
        else
        {
            EXPECT_EQ (boxOf (sim),
                       "Update FAILED !\n\nSelected file (" + juce::String (row.fileName) +
                           ") not applicable for Zelvo Deck, please select other file or other device.\n\n\n");
            // A refused controller file must never reach the LDR upload start.
            EXPECT_FALSE (sim.chain.callNames().contains ("UploadLDRStart"));
        }
    }
}

TEST_F (ManualUpdateTest, FilesThatCannotBeUploaded)
{
    // Writing a file inside makes "folder.pic" a directory. The chosen path exists, yet it is
    // reported the same way as a path that is missing.
    write ("folder.pic/inside", "x");
    // A present, non-empty file, so the last two rows can only be refused for their positions, 3
    // and -1, which lie outside the chain's 0 to 2.
    const juce::File unreadable = write ("fw_4_9.pic");
    const struct
    {
        const char* name;
        juce::File file;
        int position;
        const char* failureText;
    } rows[] = {
        {"folder", folder.getChildFile ("folder.pic"), 1, "Selected file does not exist, aborting.\n"},
        {"missing", folder.getChildFile ("missing_4_9.pic"), 1, "Selected file does not exist, aborting.\n"},
        {"empty", write ("empty_4_9.pic", ""), 1, "Selected file is empty, aborting.\n"},
        {"beyond the chain", unreadable, 3, "Device is not in chain.\nPlease select different device number.\n"},
        {"negative position", unreadable, -1, "Device is not in chain.\nPlease select different device number.\n"},
    };

    for (const auto& row : rows)
    {
        SCOPED_TRACE (row.name);
        SimulatedSession sim (chainWithController ("0.2"));
        runWith (sim, row.file, row.position);

        EXPECT_EQ (boxOf (sim), "Update FAILED !\n\n" + juce::String (row.failureText) + "\n\n");
        // Each refusal leaves GetError as the only call the chain receives, so nothing was sent.
        EXPECT_EQ (sim.chain.callNames(), juce::StringArray ({"GetError"}));
    }
}

#if !JUCE_WINDOWS
TEST_F (ManualUpdateTest, APipeOrADeviceIsNamedForWhatItIs)
{
    const auto pipe = folder.getChildFile ("pipe_4_9.pic");
    // Creates a named pipe through the shell; the path is single-quoted so it passes as one
    // argument.
    ASSERT_EQ (std::system (("mkfifo '" + pipe.getFullPathName() + "'").toRawUTF8()), 0);

    // A pipe and /dev/zero both exist without being regular files, and reading /dev/zero never
    // reaches an end of file.
    for (const auto& file : {pipe, juce::File ("/dev/zero")})
    {
        SCOPED_TRACE (file.getFullPathName());
        SimulatedSession sim (chainWithController ("0.2"));
        runWith (sim, file, 1);

        EXPECT_EQ (boxOf (sim), "Update FAILED !\n\nSelected file is not a regular file, aborting.\n\n\n");
        EXPECT_EQ (sim.chain.callNames(), juce::StringArray ({"GetError"}));
    }
}
#endif

TEST_F (ManualUpdateTest, AControllerFileWhoseRestartLosesSpeakersEndsFailedNamingThem)
{
    SimulatedSession sim (
        chainWithController ("0.2").replace ("\"ports\"", "\"devicesAfterControllerRestart\": 2, \"ports\""));
    const auto& image = controllerImageLine1();
    UpdateResult texts;
    sim.prompts.chosenFile = write ("deck_2_7.zd", image.data, image.size).getFullPathName();

    // The controller itself was updated, yet the outcome is failed because a loudspeaker was lost.
    // The box gives the missing speaker first and the completed update after the explanation part.
    EXPECT_EQ (runUpdate (sim.session, true, 0, texts), UpdateOutcome::failed);
    EXPECT_EQ (boxOf (sim), "Update FAILED !\n\nSpeaker 2 did not answer after the Zelvo Deck restart\n\n\n"
                            "Zelvo Deck 0 updated from v2.6 to v2.7\n");
}

TEST_F (ManualUpdateTest, AFileThatCannotBeReadWholeStopsBeforeTheUpload)
{
    SimulatedSession sim (chainWithController ("0.2"));
    sim.prompts.chosenFile = write ("fw_4_9.pic").getFullPathName();
    UpdateResult texts;

    // The reader callback fills three bytes but returns false, and the result must count as unread
    // whatever the block holds.
    const auto outcome = runManualUpdate (sim.session, 1, texts,
                                          [] (const juce::File&, juce::MemoryBlock& block)
                                          {
                                              block.setSize (3);
                                              return false;
                                          });

    EXPECT_EQ (outcome, UpdateOutcome::failed);
    EXPECT_EQ (texts.failureText(), "Selected file could not be read, aborting.\n");
    // Unlike the other refusals, not even GetError is called: the failed read ends the run before
    // the chain is used.
    EXPECT_TRUE (sim.chain.calls().empty());
}

TEST_F (ManualUpdateTest, ThePositionMustBeInTheChain)
{
    // The chain holds positions 0 to 2, so position 2 finishes and position 3 is refused.
    for (const auto& [position, accepted] : {std::pair<int, bool>{2, true}, {3, false}})
    {
        SimulatedSession sim (chainWithController ("0.2"));
        runWith (sim, write ("fw_4_9.pic", picAppImage().data, picAppImage().size), position);
        EXPECT_EQ (boxOf (sim).startsWith ("Update finished !"), accepted) << position;
    }
}

TEST_F (ManualUpdateTest, TheVersionComesFromTheFileNameNotItsFolders)
{
    SimulatedSession sim (chainWithController ("0.2"));
    // The folders "release_5_1" and "v2.3" carry numbers, but the file name "pic" has none, so the
    // version shown is v0.0.
    runWith (sim, write ("release_5_1/v2.3/pic.pic", picAppImage().data, picAppImage().size), 1);

    EXPECT_EQ (sim.jobs.titles[0], "Step (2/3) \nZelvo Sola (1) updating PIC app to v0.0");
}

TEST_F (ManualUpdateTest, UploadAndVerdict)
{
    const struct
    {
        const char* fileName;
        const char* box;
    } rows[] = {
        {"sola_4_9.pic", "Update finished !\n\nZelvo Sola 1 updated from v4.8 to v4.9\n"},
        // The device does not run what the file's name promised: never reported as finished.
        {"sola_5_0.pic", "Update FAILED !\n\nZelvo Sola 1 update failed! Expected v5.0. But currently is v4.9\n\n\n"},
    };

    for (const auto& row : rows)
    {
        SCOPED_TRACE (row.fileName);
        SimulatedSession sim (chainWithController ("0.2"));
        runWith (sim, write (row.fileName, picAppImage().data, picAppImage().size), 1);

        EXPECT_EQ (boxOf (sim), row.box);
        // In both rows the device ends at 4.9, the version picAppImage carries. Only the name's
        // promise of v5.0 turns the second row into a failure.
        EXPECT_EQ (sim.versionAt (1, DeviceProperty::AppVersion), "4.9");
    }
}

TEST_F (ManualUpdateTest, AVerdictOnlyWhereTheReadBackCanTell)
{
    const juce::String old = "firmware without a version mark";
    const struct
    {
        // The .flt row sends text with a 1.0 mark and finishes unverified. The .pic row is a short
        // HEX text the reader accepts; the same first line without its end-of-file record is
        // refused in TheFailureBoxGivesTheCauseAndTheNextStep. It uploads but leaves the device at
        // 4.8.
        const char* fileName;
        juce::String content;
        const char* boxStart;
    } rows[] = {
        // The filters' "version" is the device word: their upload is never judged by it.
        {"filters_1_0.flt", "ZELVO_FW_VERSION=1.0",
         "Update finished !\n\nZelvo Sola 1 DSP Filters v1.0 was sent; this upload cannot be verified by reading "
         "back\n"},
        // The device still runs its old PIC application: that is a failure.
        {"sola_4_9.pic", ":020000000102FB\r\n:00000001FF\r\n",
         "Update FAILED !\n\nZelvo Sola 1 update failed! Expected "
         "v4.9. But currently is v4.8\n"},
    };

    for (const auto& row : rows)
    {
        SCOPED_TRACE (row.fileName);
        SimulatedSession sim (chainWithController ("0.2"));
        UpdateResult texts;
        sim.prompts.chosenFile = write (row.fileName, row.content).getFullPathName();

        const auto outcome = runUpdate (sim.session, true, 1, texts);

        EXPECT_TRUE (boxOf (sim).startsWith (row.boxStart)) << boxOf (sim);
        // The outcome must match the box: finished for the filters, failed for the PIC app.
        EXPECT_EQ (outcome, juce::String (row.boxStart).startsWith ("Update finished") ? UpdateOutcome::finished
                                                                                       : UpdateOutcome::failed);
        // One of the two upload paths ran to its end call, so the verdict comes after an upload
        // and not from a refusal.
        EXPECT_TRUE (sim.chain.callNames().contains ("UploadLDREnd") ||
                     sim.chain.callNames().contains ("UploadHEXEnd"));
    }
}

TEST_F (ManualUpdateTest, AFileLongerThanTheLibraryTakesIsRefusedBeforeAnyDeviceCall)
{
    // 0x7fffffc0 is 2147483584, a multiple of 64. One byte more rounds up to 0x80000000, one past
    // the largest int.
    EXPECT_TRUE (fitsUploadLength (0x7fffffc0));
    EXPECT_FALSE (fitsUploadLength (0x7fffffc1)) << "padded to 64 bytes it would pass the int's end";

    // Sparse files: the length is there, the disk space is not taken.
    for (const juce::int64 length : {(juce::int64) 0x80000040, (juce::int64) 0x100000040})
    {
        SCOPED_TRACE (length);
        const auto file = folder.getChildFile ("dsp_5_2.dsp");
        file.deleteFile();
        {
            juce::FileOutputStream out (file);
            ASSERT_TRUE (out.openedOk());
            // Seeking to length - 64 and writing 64 bytes makes the file exactly that long without
            // writing the bytes before them.
            ASSERT_TRUE (out.setPosition (length - 64));
            out.writeRepeatedByte (0x5a, 64);
        }
        ASSERT_EQ (file.getSize(), length);

        SimulatedSession sim (chainWithController ("0.2"));
        runWith (sim, file, 1);

        EXPECT_EQ (boxOf (sim), "Update FAILED !\n\nSelected file is too large, aborting.\n\n\n");
        EXPECT_EQ (sim.chain.callNames(), juce::StringArray ({"GetError"})) << "no UploadLDRStart, no call at all";
    }
}

namespace
{
// The controller on line 1 at 2.6; a loudspeaker at PIC 4.8 with its serial number.
const juce::String namedChain = scenarioWith (R"([
    { "deviceId": 5, "platformVersion": "0.2", "appVersion": "2.6", "serialNumber": 1001 },
    { "deviceId": 4, "appVersion": "4.8", "dspAppVersion": "5.1", "dspBootloaderVersion": "1.1",
      "lmxAppVersion": "0.9", "serialNumber": 2001 } ])",
                                              "[]", true);
} // namespace

// The confirmation names what the upload would change, and Cancel leaves every device as it was.
TEST_F (ManualUpdateTest, OneConfirmationNamesTheTargetAndTheFileAndCancelUploadsNothing)
{
    // The rows cover the PIC app and the LMX app of the same loudspeaker, plus the controller.
    // Each question names the device, its serial number, the part's version now and the file's
    // version.
    const struct
    {
        const char* fileName;
        int position;
        const char* question;
    } rows[] = {
        {"sola_4_9.pic", 1,
         "Upload this file by hand?\n\nDevice 1: Zelvo Sola with Zelvo LMX, serial number 2001\nZelvo Sola PIC app "
         "now: "
         "v4.8\nFile: sola_4_9.pic, version v4.9\n\nCancel leaves the device as it is."},
        {"lmx_1_0.lmx", 1,
         "Upload this file by hand?\n\nDevice 1: Zelvo Sola with Zelvo LMX, serial number 2001\nZelvo LMX PIC app now: "
         "v0.9\nFile: lmx_1_0.lmx, version v1.0\n\nCancel leaves the device as it is."},
        {"deck_2_7.zd", 0,
         "Upload this file by hand?\n\nDevice 0: Zelvo Deck, serial number 1001\nZelvo Deck Main Application now: "
         "v2.6\nFile: deck_2_7.zd, version v2.7\n\nCancel leaves the device as it is."},
    };

    for (const auto& row : rows)
    {
        SCOPED_TRACE (row.fileName);
        SimulatedSession sim (namedChain);
        // Answers Cancel in the upload confirmation.
        sim.prompts.uploadAnswer = false;
        UpdateResult texts;
        // Every row writes the PIC image, .lmx and .zd included; the content never matters because
        // nothing is sent after Cancel.
        sim.prompts.chosenFile = write (row.fileName, picAppImage().data, picAppImage().size).getFullPathName();

        // Cancel ends quietly: quietEnd, no message box and one console line.
        EXPECT_EQ (runUpdate (sim.session, true, row.position, texts), UpdateOutcome::quietEnd);

        EXPECT_EQ (sim.prompts.uploadConfirmations,
                   juce::StringArray ("Zelvo Update Tool: " + juce::String (row.question)));
        EXPECT_TRUE (sim.prompts.messages.empty()) << "a cancelled upload ends without a box";
        EXPECT_TRUE (sim.console.getLines().contains ("Manual upload cancelled"));

        // No call whose name starts with "Upload" may appear, whatever else the run asked the
        // chain.
        for (const auto& call : sim.chain.callNames())
            EXPECT_FALSE (call.startsWith ("Upload")) << call;
    }
}

TEST_F (ManualUpdateTest, TheConfirmedUploadGoesToTheNamedDevice)
{
    SimulatedSession sim (namedChain);
    runWith (sim, write ("sola_4_9.pic", picAppImage().data, picAppImage().size), 1);

    // Exactly one confirmation is asked, and the prompts' default answer lets the upload go on.
    ASSERT_EQ (sim.prompts.uploadConfirmations.size(), 1);
    EXPECT_EQ (boxOf (sim), "Update finished !\n\nZelvo Sola 1 updated from v4.8 to v4.9\n");
    EXPECT_EQ (sim.versionAt (1, DeviceProperty::AppVersion), "4.9");
}

// Said before the dialog: no file is picked for a device that is not there.
TEST_F (ManualUpdateTest, APositionBeyondTheChainIsRefusedBeforeTheFileDialog)
{
    SimulatedSession sim (namedChain);
    sim.prompts.chosenFile = write ("sola_4_9.pic").getFullPathName();

    // namedChain holds positions 0 and 1, so position 2 is refused before any file dialog is
    // shown.
    runUpdate (sim.session, true, 2);

    EXPECT_TRUE (sim.prompts.fileDialogs.isEmpty());
    EXPECT_EQ (boxOf (sim), "Update FAILED !\n\nDevice is not in chain.\nPlease select different device number.\n\n\n");
    // The next step names the valid range, 0 to 1 for this two-device chain.
    EXPECT_EQ (explanationOf (sim), "What to do: Choose a device number from 0 to 1 and start the upload again (hold "
                                    "Ctrl and click Update).\n");
    EXPECT_EQ (sim.chain.callNames(), juce::StringArray ({"GetError"}));
}

// The failure box says why, in the words of whoever refused: the reader for a file it could not
// read, the library for a call it did not take; and what to do next.
TEST_F (ManualUpdateTest, TheFailureBoxGivesTheCauseAndTheNextStep)
{
    // Each row fails for a different reason. The reader refuses a HEX text without its end record,
    // or the 100th HEX part times out with the library's own text. Or a controller file is chosen
    // for a loudspeaker, which gives no Cause line.
    const struct
    {
        const char* name;
        const char* fileName;
        juce::String content;
        const char* faults;
        const char* explanation;
    } rows[] = {
        {"reader refused", "sola_4_9.pic", ":020000000102FB\r\n", "[]",
         "Cause: the file was refused before anything was sent: No end of file record in hex file\nWhat to do: "
         "Nothing was written to the device, it runs what it ran before. Choose an intact firmware file for this "
         "processor and start the upload again (hold Ctrl and click Update).\n"},
        {"part not taken", "sola_4_9.pic", juce::String(),
         R"([ { "call": "UploadHEXPart", "nth": 100, "error": "Timeout on COM3" } ])",
         "Cause: Timeout on COM3\nWhat to do: Keep the speakers powered, check the cable and start the upload again "
         "(hold Ctrl and click Update).\n"},
        {"file for another device", "sola_4_9.zd", "x", "[]",
         "What to do: Choose a firmware file made for this device, or another device number, and start the upload "
         "again (hold Ctrl and click Update).\n"},
    };

    for (const auto& row : rows)
    {
        SCOPED_TRACE (row.name);
        SimulatedSession sim (namedChain.replace (R"("faults": [])", juce::String (R"("faults": )") + row.faults));
        // An older, unrelated error text of the library must not pass for the cause.
        sim.chain.addFault ({"GetSerialPortName", 1, 1, "Port list busy"});
        char name[16] = {};
        sim.library.getSerialPortName (sim.session.handle, 0, name, 16);

        // Rows without content upload the real PIC image, so the failure comes from the row's
        // fault alone.
        const auto file = row.content.isEmpty() ? write (row.fileName, picAppImage().data, picAppImage().size)
                                                : write (row.fileName, row.content);
        runWith (sim, file, 1);

        EXPECT_TRUE (boxOf (sim).startsWith ("Update FAILED !")) << boxOf (sim);
        EXPECT_EQ (explanationOf (sim), juce::String (row.explanation));
    }
}
} // namespace zelvo

namespace zelvo
{
namespace
{
// A loudspeaker without bass module at PIC 4.8, DSP 5.1.
const juce::String solaAloneChain = scenarioWith (R"([
    { "deviceId": 5, "platformVersion": "0.2", "appVersion": "2.6", "serialNumber": 1001 },
    { "deviceId": 3, "appVersion": "4.8", "dspAppVersion": "5.1", "dspBootloaderVersion": "1.1",
      "serialNumber": 2002 } ])",
                                                  "[]", true);
} // namespace

// A file that looks wrong for its processor is named in the confirmation, which then starts on
// Cancel; none of them is refused: Upload still sends it.
TEST_F (ManualUpdateTest, TheConfirmationWarnsOfAnOlderFileOneWithoutVersionAndAProcessorTheDeviceLacks)
{
    const struct
    {
        // Each row gives the chain, the file and the warning the confirmation must carry. Older
        // versions are compared with what the processor runs now, PIC 4.8 or DSP 5.1. An .lmx file
        // warns only where the device has no bass module.
        const char* name;
        const juce::String& chain;
        const char* fileName;
        const char* warning; // nullptr: none
    } rows[] = {
        {"newer file", namedChain, "sola_4_9.pic", nullptr},
        {"same version", namedChain, "sola_4_8.pic", nullptr},
        {"older file", namedChain, "sola_4_7.pic",
         "Warning: the file's version v4.7 is older than the v4.8 the processor runs now."},
        {"older major", solaAloneChain, "dsp_4_9.dsp",
         "Warning: the file's version v4.9 is older than the v5.1 the processor runs now."},
        {"no version", namedChain, "sola.pic",
         "Warning: the file's name carries no version (v0.0): the upload cannot be checked afterwards."},
        {"bass module file, module there", namedChain, "lmx_1_0.lmx", nullptr},
        {"bass module file, no module", solaAloneChain, "lmx_1_0.lmx",
         "Warning: this device has no Zelvo LMX bass module; the file is for a processor it does not have."},
    };

    for (const auto& row : rows)
    {
        SCOPED_TRACE (row.name);
        SimulatedSession sim (row.chain);
        // The .dsp row gets plain text and the others the PIC image; the expected warnings follow
        // from the names and the chain's versions.
        const auto file = juce::String (row.fileName).endsWith (".dsp")
                              ? write (row.fileName, "LDR image")
                              : write (row.fileName, picAppImage().data, picAppImage().size);
        runWith (sim, file, 1);

        ASSERT_EQ (sim.prompts.uploadConfirmations.size(), 1);
        const auto question = sim.prompts.uploadConfirmations[0];
        // One flag per confirmation records whether it carried a warning, and it must match
        // whether the row expects one.
        EXPECT_EQ (sim.prompts.warnedConfirmations, std::vector<bool>{row.warning != nullptr});

        if (row.warning != nullptr)
        {
            EXPECT_TRUE (
                question.contains (juce::String ("\n\n") + row.warning + "\n\nCancel leaves the device as it is."))
                << question;
            // The warning is also written to the console as a line of its own.
            EXPECT_TRUE (sim.console.getLines().contains (row.warning));
        }
        else
        {
            EXPECT_FALSE (question.contains ("Warning")) << question;
        }

        // Upload still uploads.
        EXPECT_TRUE (sim.chain.callNames().contains ("UploadHEXStart") ||
                     sim.chain.callNames().contains ("UploadLDRStart"));
    }
}

TEST_F (ManualUpdateTest, UploadWarningsByTheVersionsAndTheDeviceType)
{
    // The arguments are the device type, the part, the version it runs now and the file's version;
    // each call returns the list of warnings that apply.
    const FirmwareVersion v48{4, 8};
    EXPECT_TRUE (uploadWarnings (DeviceType::Loudspeaker, FirmwareComponent::PicApp, v48, {4, 9}).isEmpty());
    EXPECT_EQ (uploadWarnings (DeviceType::Loudspeaker, FirmwareComponent::PicApp, v48, {3, 9}).size(), 1);
    // A version shared by two processors, or none read, compares with nothing.
    EXPECT_TRUE (uploadWarnings (DeviceType::Loudspeaker, FirmwareComponent::SecondarySmpsApp, {}, {1, 0}).isEmpty());
    // Without a device word the module may be there.
    EXPECT_TRUE (uploadWarnings (std::nullopt, FirmwareComponent::LmxApp, {}, {1, 0}).isEmpty());
    EXPECT_TRUE (uploadWarnings (DeviceType::LoudspeakerWithLmx, FirmwareComponent::LmxApp, {}, {1, 0}).isEmpty());
    // Every warning that applies.
    EXPECT_EQ (uploadWarnings (DeviceType::Loudspeaker, FirmwareComponent::LmxApp, FirmwareVersion{1, 0}, {}).size(),
               2);
}

// From the menu: the device is picked from the chain as counted, and the file dialog names it
// and lists only the file kinds of its processors.
TEST_F (ManualUpdateTest, TheSingleDeviceUpdateAsksForADeviceOfTheChainThenForItsFiles)
{
    const auto firmware =
        juce::File::getSpecialLocation (juce::File::currentExecutableFile).getSiblingFile ("firmware");
    const struct
    {
        const char* name;
        const juce::String& chain;
        std::optional<int> chosen;
        const char* dialog; // nullptr: no file dialog
    } rows[] = {
        {"controller", namedChain, 0, "Select firmware file for Device 0: Zelvo Deck, serial number 1001|*.zd;*.zd2"},
        {"loudspeaker with module", namedChain, 1,
         "Select firmware file for Device 1: Zelvo Sola with Zelvo LMX, serial number 2001|*.dspbl;*.dsp;*.flt;*.pic;"
         "*.lmx;*.smpspribl;*.smpsprilb;*.smpssecbl;*.smpsseclb"},
        {"loudspeaker alone", solaAloneChain, 1,
         "Select firmware file for Device 1: Zelvo Sola, serial number 2002|*.dspbl;*.dsp;*.flt;*.pic;*.smpspribl;"
         "*.smpsprilb;*.smpssecbl;*.smpsseclb"},
        {"cancelled", namedChain, std::nullopt, nullptr},
        {"beyond the chain", namedChain, 2, nullptr},
    };

    for (const auto& row : rows)
    {
        SCOPED_TRACE (row.name);
        SimulatedSession sim (row.chain);
        // chosenDevice is the answer to the device question; nullopt answers with no device.
        sim.prompts.chosenDevice = row.chosen;
        UpdateResult texts;
        // The run asks for the device, then opens the file dialog for it. No file is chosen here,
        // so each row ends before any upload.
        const auto outcome = runSingleDeviceUpdate (sim.session, texts);

        ASSERT_EQ (sim.prompts.deviceQuestions.size(), 1);
        // The question lists every device of the chain with its name and serial number, separated
        // by " | ".
        EXPECT_EQ (sim.prompts.deviceQuestions[0],
                   row.chain == namedChain
                       ? "Zelvo Update Tool: Which device do you want to update? [Device 0: Zelvo Deck, serial "
                         "number 1001 | Device 1: Zelvo Sola with Zelvo LMX, serial number 2001]"
                       : "Zelvo Update Tool: Which device do you want to update? [Device 0: Zelvo Deck, serial "
                         "number 1001 | Device 1: Zelvo Sola, serial number 2002]");

        // The dialog is cancelled: a quiet end either way.
        EXPECT_EQ (outcome, UpdateOutcome::quietEnd);
        EXPECT_TRUE (sim.prompts.messages.empty());

        if (row.dialog == nullptr)
        {
            EXPECT_TRUE (sim.prompts.fileDialogs.isEmpty());
            EXPECT_TRUE (sim.console.getLines().contains ("No device chosen, aborting"));
            continue;
        }

        // The row keeps "title|patterns", and the folder path goes between the two to form the
        // recorded dialog. The controller is offered only .zd and .zd2, and a loudspeaker without
        // the module gets no .lmx.
        const auto dialog = juce::StringArray::fromTokens (row.dialog, "|", "");
        EXPECT_EQ (sim.prompts.fileDialogs.joinIntoString ("\n"),
                   dialog[0] + "|" + firmware.getFullPathName() + "|" + dialog[1]);
    }
}

TEST_F (ManualUpdateTest, TheSingleDeviceUpdateUploadsToTheChosenDevice)
{
    SimulatedSession sim (namedChain);
    sim.prompts.chosenDevice = 1;
    sim.prompts.chosenFile = write ("sola_4_9.pic", picAppImage().data, picAppImage().size).getFullPathName();
    UpdateResult texts;

    // With device 1 and a 4.9 PIC image chosen, the whole run finishes and the device reads 4.9
    // afterwards.
    EXPECT_EQ (runSingleDeviceUpdate (sim.session, texts), UpdateOutcome::finished);
    EXPECT_EQ (boxOf (sim), juce::String ("Update finished !\n\nZelvo Sola 1 updated from v4.8 to v4.9\n"));
    EXPECT_EQ (sim.versionAt (1, DeviceProperty::AppVersion), juce::String ("4.9"));
}
} // namespace zelvo

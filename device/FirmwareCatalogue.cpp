/*
 * Builds one constexpr table of ComponentFacts, one entry per firmware component, from one builder
 * function per component and a shared builder for the four SMPS processors. A compile-time check
 * rejects two entries that name the same component, because every lookup walks the table in order
 * and takes the first match. The query functions all go through findComponentFacts. For a number
 * outside the table they answer with null, an entry where nothing applies, DeviceId, false or no
 * address, so callers get a usable value without checking. The entries are const and fixed when
 * the program is built.
 */
#include "device/FirmwareCatalogue.h"

// The failure lines are English templates, looked up where the window shows them.
#include "core/TranslationMark.h"

#include <iterator>

namespace zelvo
{
namespace
{
// The PIC's bootloader takes this long to start after the upload start.
constexpr int picStartWaitMs = 4000;

// The bootloader loads at address 0. It is read back allowing for a DSP that is still starting,
// and an invalid DSP image forces it. It sets no warning and no report label, so it stays silent
// when forced and has no name in the report.
constexpr ComponentFacts dspBootloader()
{
    ComponentFacts facts;
    facts.component = FirmwareComponent::DspBootloader;
    facts.model = "Zelvo Sola";
    facts.part = "DSP Bootloader";
    facts.versionProperty = DeviceProperty::DspBootloaderVersion;
    facts.format = ImageFormat::ldr;
    facts.ldrStartAddress = 0x0;
    facts.readBack = ReadBack::verifiedAfterDspBoot;
    facts.manualFiles[0] = {".dspbl", ManualFileUse::upload};
    facts.manualFailureLine = NEEDS_TRANS ("Failed to upload DSP bootloader");
    facts.planFailureLine = NEEDS_TRANS ("DSP Bootloader Update not successfully finished");
    facts.planDevice = "Zelvo Sola";
    facts.planPart = "Bootloader";
    facts.forcingFlag = NoValidDspImage;
    facts.forcedReason = "no valid DSP image";
    facts.readoutLabel = "DSP BootLoaderCode";
    facts.jsonKey = "dspBootloader";
    return facts;
}

// Shares the bootloader's forcing flag, so one invalid DSP image forces both. Unlike the
// bootloader, it warns when forced and carries the report label "DSP". It loads at 0x10000, above
// the bootloader's 0.
constexpr ComponentFacts dspApp()
{
    ComponentFacts facts;
    facts.component = FirmwareComponent::DspApp;
    facts.model = "Zelvo Sola";
    facts.part = "DSP Application";
    facts.versionProperty = DeviceProperty::DspAppVersion;
    facts.format = ImageFormat::ldr;
    facts.ldrStartAddress = 0x10000;
    facts.readBack = ReadBack::verifiedAfterDspBoot;
    facts.manualFiles[0] = {".dsp", ManualFileUse::upload};
    facts.manualFailureLine = NEEDS_TRANS ("Failed to upload DSP firmware");
    facts.planFailureLine = NEEDS_TRANS ("DSP Update not successfully finished");
    facts.planDevice = "Zelvo Sola";
    facts.planPart = "DSP program";
    facts.forcingFlag = NoValidDspImage;
    facts.forcedReason = "no valid DSP image";
    facts.warnsWhenForced = true;
    facts.readoutLabel = "DSP ApplicationCode";
    facts.jsonKey = "dspApplication";
    facts.reportLabel = "DSP";
    return facts;
}

// The filters have no version of their own: their readout is the device word.
constexpr ComponentFacts dspFilters()
{
    // No plan, forcing or readout fields are set, so the automatic update leaves the filters alone
    // and only the manual update sends them. They are read back unverified because the device word
    // does not change with this upload.
    ComponentFacts facts;
    facts.component = FirmwareComponent::DspFilters;
    facts.model = "Zelvo Sola";
    facts.part = "DSP Filters";
    facts.versionProperty = DeviceProperty::DeviceId;
    facts.format = ImageFormat::ldr;
    facts.ldrStartAddress = 0x20000;
    facts.readBack = ReadBack::unverified;
    facts.manualFiles[0] = {".flt", ManualFileUse::upload};
    facts.manualFailureLine = NEEDS_TRANS ("Failed to upload DSP filters");
    return facts;
}

constexpr ComponentFacts picApp()
{
    // A HEX image cut into 8-byte parts, sent only after picStartWaitMs (4000) has given the PIC's
    // bootloader time to start.
    ComponentFacts facts;
    facts.component = FirmwareComponent::PicApp;
    facts.model = "Zelvo Sola";
    facts.part = "PIC app";
    facts.versionProperty = DeviceProperty::AppVersion;
    facts.format = ImageFormat::hex;
    facts.hexChunks = HexChunks::pic;
    facts.hexStartWaitMs = picStartWaitMs;
    facts.readBack = ReadBack::verified;
    // The dialog offers the PIC bootloader's files beside the application's; the tool does not
    // replace that bootloader.
    facts.manualFiles[0] = {".picbl", ManualFileUse::offerOnly};
    // The application's own extension goes in slot 1, after the offered-only slot, so the dialog
    // lists .picbl first.
    facts.manualFiles[1] = {".pic", ManualFileUse::upload};
    facts.manualFailureLine = NEEDS_TRANS ("Failed to upload Zelvo Sola firmware");
    facts.planFailureLine = NEEDS_TRANS ("Failed to upload Zelvo Sola firmware");
    facts.planDevice = "Zelvo Sola";
    facts.planPart = "Main program";
    facts.forcingFlag = NoValidPicImage;
    facts.forcedReason = "no valid PIC image";
    facts.warnsWhenForced = true;
    facts.readoutLabel = "PIC ApplicationCode";
    facts.jsonKey = "picApplication";
    facts.reportLabel = "PIC";
    return facts;
}

// The bass module has no validity flag of its own: an invalid DSP image forces it too.
constexpr ComponentFacts lmxApp()
{
    // Uses the same chunking and start wait as the PIC application but reads its own LmxAppVersion
    // property, so the read-back is verified. Unlike picApp, it prints no warning when forced.
    ComponentFacts facts;
    facts.component = FirmwareComponent::LmxApp;
    facts.model = "Zelvo LMX";
    facts.part = "PIC app";
    facts.versionProperty = DeviceProperty::LmxAppVersion;
    facts.format = ImageFormat::hex;
    facts.hexChunks = HexChunks::pic;
    facts.hexStartWaitMs = picStartWaitMs;
    facts.readBack = ReadBack::verified;
    facts.manualFiles[0] = {".lmx", ManualFileUse::upload};
    facts.manualFailureLine = NEEDS_TRANS ("Failed to upload Zelvo LMX firmware");
    facts.planFailureLine = NEEDS_TRANS ("LMX Update not successfully finished");
    facts.planDevice = "LMX";
    facts.planPart = "Main program";
    facts.forcingFlag = NoValidDspImage;
    facts.forcedReason = "no valid DSP image";
    facts.readoutLabel = "LMX ApplicationCode";
    facts.jsonKey = "lmxApplication";
    facts.reportLabel = "LMX";
    return facts;
}

// The controller is forced by its device ID instead of a validity flag (decideController).
constexpr ComponentFacts controllerApp()
{
    // The only entry with onController set, so it is the only component at position 0. Its restart
    // makes the chain be discovered anew. It has one manual extension per firmware line and no
    // forcing flag.
    ComponentFacts facts;
    facts.component = FirmwareComponent::ControllerApp;
    facts.model = "Zelvo Deck";
    facts.part = "Main Application";
    facts.versionProperty = DeviceProperty::AppVersion;
    facts.onController = true;
    facts.format = ImageFormat::ldr;
    facts.ldrStartAddress = 0x10000;
    facts.readBack = ReadBack::verified;
    facts.restartsChain = true;
    facts.unpluggedOnOldVersions = true;
    facts.manualFiles[0] = {".zd", ManualFileUse::uploadOnLine1};
    facts.manualFiles[1] = {".zd2", ManualFileUse::uploadOnLine2};
    facts.manualFailureLine = NEEDS_TRANS ("Failed to upload Zelvo Deck firmware");
    facts.planFailureLine = NEEDS_TRANS ("Failed to upload Zelvo Deck firmware");
    facts.planDevice = "Zelvo Deck";
    facts.planPart = "Main program";
    facts.readoutLabel = "Application Code";
    facts.jsonKey = "application";
    facts.reportLabel = "ZD";
    return facts;
}

// Shared builder for the four SMPS entries: HEX in 48-byte SMPS chunks with no start wait. It sets
// no plan, forcing or readout fields, so only the manual update sends these images, after checking
// the identity letters.
constexpr ComponentFacts smps (FirmwareComponent component, const char* part, DeviceProperty versionProperty,
                               SmpsIdentity identity, ReadBack readBack, const char* extension,
                               const char* manualFailureLine)
{
    ComponentFacts facts;
    facts.component = component;
    facts.model = "Zelvo Sola";
    facts.part = part;
    facts.versionProperty = versionProperty;
    facts.format = ImageFormat::hex;
    facts.hexChunks = HexChunks::smps;
    facts.smps = identity;
    facts.readBack = readBack;
    facts.manualFiles[0] = {extension, ManualFileUse::upload};
    facts.manualFailureLine = manualFailureLine;
    return facts;
}

// In the order of the file dialog's pattern. The secondary SMPS keeps one version for its
// application and its bootloader (property 13): reading it back cannot tell which arrived.
constexpr ComponentFacts catalogue[] = {
    dspBootloader(),
    dspApp(),
    dspFilters(),
    picApp(),
    lmxApp(),
    controllerApp(),
    smps (FirmwareComponent::PrimarySmpsApp, "Primary SMPS app", DeviceProperty::PrimarySmpsAppVersion,
          {'P', 'A', "Primary SMPS App"}, ReadBack::verified, ".smpspribl",
          NEEDS_TRANS ("Failed to upload SMPS Primary firmware")),
    smps (FirmwareComponent::PrimarySmpsBootloader, "Primary SMPS bootloader",
          DeviceProperty::PrimarySmpsBootloaderVersion, {'P', 'B', "Primary SMPS Bootloader"}, ReadBack::verified,
          ".smpsprilb", NEEDS_TRANS ("Failed to upload SMPS Primary bootloader firmware")),
    smps (FirmwareComponent::SecondarySmpsApp, "Secondary SMPS app", DeviceProperty::SecondarySmpsVersion,
          {'S', 'A', "Secondary SMPS App"}, ReadBack::unverified, ".smpssecbl",
          NEEDS_TRANS ("Failed to upload SMPS Secondary firmware")),
    smps (FirmwareComponent::SecondarySmpsBootloader, "Secondary SMPS bootloader", DeviceProperty::SecondarySmpsVersion,
          {'S', 'B', "Secondary SMPS Bootloader"}, ReadBack::unverified, ".smpsseclb",
          NEEDS_TRANS ("Failed to upload SMPS Secondary bootloader firmware")),
};

// An entry is found by the component it names, never by its place: two entries for one
// component would make the second unreachable.
constexpr bool eachComponentOnce()
{
    // Compares each pair once, i against every later j: ten entries make 45 comparisons, all
    // evaluated while compiling.
    for (std::size_t i = 0; i < std::size (catalogue); ++i)
        for (std::size_t j = i + 1; j < std::size (catalogue); ++j)
            if (catalogue[i].component == catalogue[j].component)
                return false;

    return true;
}

// Evaluated at compile time, so a duplicate breaks the build instead of silently shadowing a later
// entry.
static_assert (eachComponentOnce(), "two catalogue entries name the same component");

// Every field at its default: format none, readBack unverified, no manual files and empty texts.
// factsOf hands it out for numbers outside the table.
const ComponentFacts nothingApplies{};
} // namespace

CatalogueEntries firmwareCatalogue() noexcept
{
    // Pointers to the first entry and one past the last; the array has static storage, so they
    // stay valid for the whole run.
    return {std::begin (catalogue), std::end (catalogue)};
}

const ComponentFacts* findComponentFacts (FirmwareComponent component) noexcept
{
    // A linear search over ten entries that returns the first match; eachComponentOnce ensures
    // there is never a second one.
    for (const auto& facts : catalogue)
        if (facts.component == component)
            return &facts;

    return nullptr;
}

const ComponentFacts& factsOf (FirmwareComponent component) noexcept
{
    const auto* facts = findComponentFacts (component);
    return facts != nullptr ? *facts : nothingApplies;
}

DeviceProperty versionPropertyOf (FirmwareComponent component) noexcept
{
    const auto* facts = findComponentFacts (component);
    // Falling back to DeviceId matches what dspFilters stores, so an unknown number and the
    // filters both read the device word.
    return facts != nullptr ? facts->versionProperty : DeviceProperty::DeviceId;
}

bool readBackVerifies (FirmwareComponent component) noexcept
{
    const auto* facts = findComponentFacts (component);
    // Both verified and verifiedAfterDspBoot count as verifying. For example, SecondarySmpsApp,
    // marked unverified, gives false.
    return facts != nullptr && facts->readBack != ReadBack::unverified;
}

bool isHexComponent (FirmwareComponent component) noexcept
{
    const auto* facts = findComponentFacts (component);
    return facts != nullptr && facts->format == ImageFormat::hex;
}

bool isSmpsComponent (FirmwareComponent component) noexcept
{
    // smps.processor is non-zero only in entries made by the SMPS builder. picApp and lmxApp are
    // HEX too, but with processor 0 they give false.
    return isHexComponent (component) && factsOf (component).smps.processor != 0;
}

std::optional<int> ldrStartAddressOf (FirmwareComponent component) noexcept
{
    const auto* facts = findComponentFacts (component);

    if (facts == nullptr || facts->format != ImageFormat::ldr)
        return std::nullopt; // HEX images name a target, not an address

    // For example, 0x20000 for the DSP filters and 0x10000 for both the DSP application and the
    // controller.
    return facts->ldrStartAddress;
}

bool dspMayStillBoot (FirmwareComponent component, int readBackMajor) noexcept
{
    // For example, DspApp with a first read-back major of 13 gives true, while DspFilters with 0
    // gives false because its read-back is unverified.
    const auto* facts = findComponentFacts (component);
    return facts != nullptr && facts->readBack == ReadBack::verifiedAfterDspBoot &&
           (readBackMajor == 0 || readBackMajor == 13 || readBackMajor == 14);
}

bool needsUnpluggingToRestart (FirmwareComponent component, int majorBefore) noexcept
{
    // Only the controller sets unpluggedOnOldVersions. A major before the upload of 0 or 101 gives
    // true; 5 or 100 gives false.
    const auto* facts = findComponentFacts (component);
    return facts != nullptr && facts->unpluggedOnOldVersions && (majorBefore == 0 || majorBefore > 100);
}
} // namespace zelvo

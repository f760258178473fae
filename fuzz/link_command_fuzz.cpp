// The placeholder cut, the fallback command line and the opener's calls
// over arbitrary commands, targets, lead-byte tables and platform answers.
//
// Input: 32 bytes of lead-byte bits, 4 bytes of platform answers (shell
// result, .htm found, command found, launcher result), then the registered
// command, a NUL, and the target.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

#include "about/link_command.h"
#include "fuzz/fuzz_check.h"

using namespace holtscan;

namespace {

class FuzzPlatform : public LinkPlatform {
public:
    std::uint8_t leadBits[32] = {};
    int shellResult = 0;
    bool htmFound = false, commandFound = false;
    int launchResult = 0;
    std::string registered;
    std::vector<std::string> reads;
    std::vector<std::string> launches;

    bool IsLeadByte(unsigned char byte) const override { return (leadBits[byte / 8] >> (byte % 8)) & 1; }
    int ShellOpen(const std::string&, int) override { return shellResult; }
    long ReadClassesRootDefault(const std::string& subKey, std::string& value) override
    {
        reads.push_back(subKey);
        const bool found = reads.size() == 1 ? htmFound : commandFound;
        if (!found)
            return 2;
        value = reads.size() == 1 ? "cls" : registered;
        return 0;
    }
    int Launch(const std::string& commandLine, int) override
    {
        launches.push_back(commandLine);
        return launchResult;
    }
};

// Offsets at which a character starts, walking as the code page says.
std::vector<bool> CharacterStarts(std::string_view text, const LeadByteTest& codePage)
{
    std::vector<bool> starts(text.size() + 1);
    for (std::size_t i = 0; i < text.size();) {
        starts[i] = true;
        i += codePage.IsLeadByte(static_cast<unsigned char>(text[i])) ? 2 : 1;
    }
    return starts;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    FuzzPlatform platform;
    const std::size_t header = sizeof platform.leadBits + 4;
    if (size < header)
        return 0;
    std::memcpy(platform.leadBits, data, sizeof platform.leadBits);
    const std::uint8_t* answers = data + sizeof platform.leadBits;
    platform.shellResult = static_cast<std::int8_t>(answers[0]);
    platform.htmFound = answers[1] & 1;
    platform.commandFound = answers[2] & 1;
    platform.launchResult = static_cast<std::int8_t>(answers[3]);

    const std::string_view rest(reinterpret_cast<const char*>(data + header), size - header);
    const std::size_t nul = rest.find('\0');
    const std::string_view command = rest.substr(0, nul);
    const std::string_view target = nul == std::string_view::npos ? std::string_view() : rest.substr(nul + 1);
    platform.registered = std::string(command);

    // The search finds the first quoted placeholder on a character start.
    const std::size_t found = FindQuotedPlaceholder(command, platform);
    const std::vector<bool> starts = CharacterStarts(command, platform);
    std::size_t expected = std::string_view::npos;
    for (std::size_t i = 0; i < command.size(); ++i) {
        if (starts[i] && command.compare(i, 4, "\"%1\"") == 0) {
            expected = i;
            break;
        }
    }
    FUZZ_CHECK(found == expected);

    // The cut is a prefix, ending where a placeholder begins or at the end.
    const std::string_view cut = CutAtPlaceholder(command, platform);
    FUZZ_CHECK(command.substr(0, cut.size()) == cut);
    if (cut.size() < command.size()) {
        const std::string_view dropped = command.substr(cut.size());
        FUZZ_CHECK(dropped.substr(0, 4) == "\"%1\"" || dropped.substr(0, 2) == "%1");
    }
    if (found == std::string_view::npos)
        FUZZ_CHECK(cut.find("%1") == std::string_view::npos);

    const std::string line = BuildLaunchCommand(command, target, platform);
    FUZZ_CHECK(line.size() == cut.size() + 1 + target.size());
    FUZZ_CHECK(line == std::string(cut) + " " + std::string(target));

    // The opener reads the registry only after a failed shell, and
    // launches only when both lookups succeeded.
    const int result = OpenTargetWith(platform, target, 5);
    if (IsOpenSuccess(platform.shellResult)) {
        FUZZ_CHECK(result == platform.shellResult && platform.reads.empty());
    } else if (platform.htmFound && platform.commandFound) {
        FUZZ_CHECK(result == platform.launchResult);
        FUZZ_CHECK(platform.reads.size() == 2 && platform.reads[1] == "cls\\shell\\open\\command");
        FUZZ_CHECK(platform.launches.size() == 1 && platform.launches[0] == line);
    } else {
        FUZZ_CHECK(result == platform.shellResult && platform.launches.empty());
        FUZZ_CHECK(platform.reads.size() == (platform.htmFound ? 2u : 1u));
    }
    if (!platform.reads.empty())
        FUZZ_CHECK(platform.reads[0] == ".htm");

    // Every code has a text, and the box always leads with the prefix.
    const std::string message = OpenErrorMessage(result);
    FUZZ_CHECK(message.rfind(kOpenErrorPrefix, 0) == 0 && message.size() > kOpenErrorPrefix.size());
    return 0;
}

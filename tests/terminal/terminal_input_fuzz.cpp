// libFuzzer target for what the terminal sends: key and mouse decoding, and the replies to the
// program's queries (device attributes, pixel reports, sixel geometry, the tmux server's
// answer). Decoding must always make progress through the bytes, never report more than it
// was given, and wait for more only while more may come. Built by `make fuzz` (clang only).

#include "terminal/detail/console_input.h"
#include "terminal/picture.h"

#include <cstdint>
#include <cstdlib>
#include <string_view>
#include <vector>

namespace {

void check(bool condition) {
    if (!condition)
        std::abort();
}

// Sequences a terminfo entry could give, some of them prefixes of the xterm forms.
const std::vector<terminal::detail::KeySequence>& terminalSequences() {
    static const std::vector<terminal::detail::KeySequence> sequences = {
        {   "\x1bOA",       {terminal::scan::Up, true}},
        {  "\x1b[3~",      {terminal::scan::Del, true}},
        {"\x1b[1;5D", {terminal::scan::CtrlLeft, true}},
        {     "\x1b",                      {27, false}},
    };
    return sequences;
}

void decodeAll(std::string_view bytes, bool moreMayCome) {
    const auto& sequences = terminalSequences();
    while (!bytes.empty()) {
        const terminal::detail::InputEvent event =
            terminal::detail::decodeInput(bytes, sequences, moreMayCome);
        if (event.kind == terminal::detail::InputEvent::Kind::Incomplete) {
            check(moreMayCome);
            return;
        }
        check(event.consumed > 0 && event.consumed <= bytes.size());
        bytes.remove_prefix(event.consumed);
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    decodeAll(bytes, true);
    decodeAll(bytes, false);
    (void)terminal::detail::pixelReportsRecognised(bytes);
    if (const auto geometry = terminal::sixelGeometryFromReply(bytes))
        check(geometry->first >= 0 && geometry->second >= 0);
    terminal::PictureEnvironment env;
    env.device_attributes = std::string(bytes);
    (void)terminal::choosePictureProtocol(env);
    env.tmux = true;
    terminal::readTmuxReply(env, bytes);
    (void)terminal::choosePictureProtocol(env);
    return 0;
}

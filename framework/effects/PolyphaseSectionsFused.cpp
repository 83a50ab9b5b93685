#include "framework/effects/PolyphaseSections.h"

// Built with FMA (see framework/CMakeLists.txt): each allpass section becomes two multiply-adds
// and a multiply. Only called where the processor has it.
namespace orvane::polyphase
{
std::pair<UpPair, DownPair> chooseFusedPairFunctions (int common, bool extra) noexcept
{
    return instantiatedPairFunctions (common, extra);
}
} // namespace orvane::polyphase

#pragma once

#include "tests/support/InstanceChecks.h"

namespace orvane::test
{
/** The three parameters of a product's gain link: the input gain, the output gain and the link's
    switch. */
struct GainLinkIds
{
    const char* input;
    const char* output;
    const char* toggle;
};

/** Expects the gain link to follow the order of the host's writes, wherever its poll on the message
    thread falls. For each sequence of a table of writes to the two gains and the switch (input
    then output, output then input, switch then output, input twice, the switch written between
    them), from a start made on the message thread, and again with every switch position the other
    way round: the writes are made from a thread other than the message thread, first with no
    poll between them and then with a poll after each, and each way the parameters end bit for bit
    as in an instance that got the same writes on the message thread, each linked at once. The
    other thread's writes allocate nothing and post no message (as on the audio thread). */
void expectTheGainLinkFollowsTheOrderOfWrites (const ProcessorFactory& create, const GainLinkIds& ids);
} // namespace orvane::test

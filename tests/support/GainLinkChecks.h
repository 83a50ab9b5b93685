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

/** Expects a host state restore to bring back every value it saved, whatever the link owed: from a
    start on the message thread with the link off (and again with every switch position the other
    way round) the state is saved; then, from another thread, the host switches the link on and
    moves the output gain (the link owes the input a write) and restores the saved state, on that
    thread or on the message thread, before the message thread polls. After the polls every
    parameter holds its saved value bit for bit, and the state saved again is the one restored. */
void expectARestoredStateKeepsItsValues (const ProcessorFactory& create, const GainLinkIds& ids);

/** Expects a host's write of a gain to keep its value in every order of it and the poll: with the
    link owing both gains a write (the host moved the output and switched the link off and on, from
    another thread), the host writes the input or the output (0.9) from another thread at each
    step of the poll (AutoGain::PollStep: before the take of the owed writes, after it, after the
    look at the input and before its write, after the input's write, the same two for the output),
    and again with its value set at a step and its listeners told only at the next, or set in the
    notice of the poll's write of that gain (before the value tree's adapter reads the gain) and
    told after the write; and all again with every switch position the other way round. The
    gains must be Parameters::ContinuousAudioParameterFloat. After the polls the three parameters are bit for bit those of an instance that got the same
    writes on the message thread, each linked at once: the host's value stands and the link's rule
    holds for the writes before it. */
void expectAHostsWriteStandsWhereverThePollFalls (const ProcessorFactory& create, const GainLinkIds& ids);
} // namespace orvane::test

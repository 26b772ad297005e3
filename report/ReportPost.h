#pragma once

#include <juce_core/juce_core.h>

/** Posts the report's UTF-8 bytes as the request body, adding no header of its own, and
    returns the reply text. Only permitted endpoints are contacted, redirects included (at
    most five are followed). Empty when nothing came back: not permitted, refused, timed out,
    too many redirects. Blocks the calling thread. */
juce::String postReport (const juce::String& endpoint, const juce::String& report, int timeoutMs);

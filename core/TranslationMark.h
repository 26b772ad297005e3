#pragma once

// Marks an English text that the window looks up later, as the framework's NEEDS_TRANS does, for
// the code built without the framework (the firmware catalogue, the HEX reader): the list of
// texts to translate is read from the sources, and these texts are among them. The mark itself
// changes nothing: the text stays a plain literal.
#ifndef NEEDS_TRANS
#define ZELVO_NEEDS_TRANSLATION(text) (text)
#define NEEDS_TRANS ZELVO_NEEDS_TRANSLATION
#endif

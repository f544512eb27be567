#pragma once

class ChatTranscriptView;

// What screen readers see of the conversation: a list whose items are the rows, each named by
// who said what ("You said: ...", "Assistant said: ..."), and an image child "Generated artwork"
// for a message with a picture.
namespace ChatTranscriptAccessible {

// Makes the conversation view answer with these interfaces; done once per process.
void install();
// The rows changed: their interfaces are dropped, and assistive tools are told.
void rowsChanged(ChatTranscriptView *view);

} // namespace ChatTranscriptAccessible

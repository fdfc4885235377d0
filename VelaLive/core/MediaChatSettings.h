#pragma once

// Hands the media-chat library the settings it reads when an instance is
// made: the STUN server, "stun://host:port" under the key
// "MediaChat/StunServer" of "system.ini", none when unset or empty. A value
// already in the environment goes before the INI's. The library checks the
// value and refuses a bad one with a log line.
void applyMediaChatSettings();

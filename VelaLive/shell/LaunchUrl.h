#pragma once

#include <QString>

// The launch URL the room's web page starts the program with:
// "velalive://" + user id + "/" + room id, optionally followed by
// "/" + display name + "/" + password. Split on "/" keeping empty parts, it
// has four parts (the form asks for name and password) or six (sign in at
// once); any other count is not a launch URL.
class LaunchUrl
{
public:
    enum Kind { Invalid, Form, SignIn };

    static LaunchUrl parse(const QString &url);

    // The display name as the engine expects it: the percent-encoding of its
    // UTF-8 bytes. The page may encode the name in the URL twice, so parse()
    // decodes it twice before encoding it once.
    static QString encodeDisplayName(const QString &name);

    Kind kind = Invalid;
    QString userId;
    QString roomId;
    QString displayName; // percent-encoded once
    QString password;    // decoded
};

/*
 * Answers STUN binding requests on a loopback UDP socket whose port the system picks. Each
 * datagram that passes the header check gets one binding success reply. The reply names the fixed
 * mapped address and port, XORed with the magic cookie and followed by a fingerprint attribute
 * when the request carries the cookie. Requests in the older form get a plain mapped address
 * instead.
 */
#include "StunResponder.h"

#include <QNetworkDatagram>
#include <QtEndian>

namespace {

constexpr quint16 kBindingRequest = 0x0001;
constexpr quint16 kBindingSuccess = 0x0101;
constexpr quint16 kMappedAddress = 0x0001;
constexpr quint16 kXorMappedAddress = 0x0020;
constexpr quint16 kFingerprint = 0x8028;
constexpr quint32 kMagicCookie = 0x2112A442;
constexpr quint32 kFingerprintXor = 0x5354554e;
constexpr int kHeader = 20;

// Standard reflected CRC-32. The mask 0u - (crc & 1) is all ones when the low bit is set and zero
// otherwise, so the polynomial is XORed in only for a set bit.
quint32 crc32(const QByteArray &bytes)
{
    quint32 crc = 0xffffffffu;
    for (const char c : bytes) {
        crc ^= quint8(c);
        for (int bit = 0; bit < 8; ++bit)
            crc = (crc >> 1) ^ (0xedb88320u & (0u - (crc & 1u)));
    }
    return ~crc;
}

void append16(QByteArray &out, quint16 value)
{
    out.append(char(value >> 8)).append(char(value & 0xff));
}

void append32(QByteArray &out, quint32 value)
{
    append16(out, quint16(value >> 16));
    append16(out, quint16(value & 0xffff));
}

} // namespace

const QHostAddress &StunResponder::mappedAddress()
{
    static const QHostAddress address(QStringLiteral("198.51.100.7"));
    return address;
}

StunResponder::StunResponder(QObject *parent)
    : QObject(parent)
{
    m_socket.bind(QHostAddress(QHostAddress::LocalHost), 0);
    connect(&m_socket, &QUdpSocket::readyRead, this, &StunResponder::answer);
}

QString StunResponder::address() const
{
    return QStringLiteral("stun://127.0.0.1:%1").arg(m_socket.localPort());
}

void StunResponder::answer()
{
    while (m_socket.hasPendingDatagrams()) {
        const QNetworkDatagram request = m_socket.receiveDatagram();
        const QByteArray in = request.data();
        // Datagrams shorter than the 20-byte header, or of another message type, are dropped
        // without an answer and are not counted.
        if (in.size() < kHeader || qFromBigEndian<quint16>(in.constData()) != kBindingRequest)
            continue;
        ++m_requests;
        // Without the magic cookie the asker speaks the older form: a plain
        // mapped address and no fingerprint.
        const bool cookie = qFromBigEndian<quint32>(in.constData() + 4) == kMagicCookie;
        QByteArray out;
        append16(out, kBindingSuccess);
        append16(out, 0); // length, set below
        out.append(in.mid(4, 16)); // cookie and transaction id, or the old 16-byte id
        append16(out, cookie ? kXorMappedAddress : kMappedAddress);
        append16(out, 8);
        append16(out, 0x0001); // IPv4
        // With the cookie, the port is XORed with the cookie's top 16 bits and the IPv4 address
        // with the whole cookie, as the XOR-mapped form requires.
        append16(out, cookie ? quint16(kMappedPort ^ (kMagicCookie >> 16)) : kMappedPort);
        append32(out, mappedAddress().toIPv4Address() ^ (cookie ? kMagicCookie : 0));
        // The length counts the fingerprint, which covers everything before it.
        const quint16 length = quint16(out.size() - kHeader + (cookie ? 8 : 0));
        qToBigEndian(length, out.data() + 2);
        if (cookie) {
            // The CRC is taken only after the final length is patched in, so the length the
            // fingerprint covers matches the one sent.
            const quint32 fingerprint = crc32(out) ^ kFingerprintXor;
            append16(out, kFingerprint);
            append16(out, 4);
            append32(out, fingerprint);
        }
        m_socket.writeDatagram(request.makeReply(out));
    }
}

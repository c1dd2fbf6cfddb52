#pragma once

#include <QString>

// Another machine for the phone server's tests: a network namespace of the
// test's own joined to this one by a veth pair. This side holds hostAddress;
// the phone side holds phoneAddress(1..12). Removed when destroyed.
class PhoneNetwork
{
public:
    PhoneNetwork();
    ~PhoneNetwork();
    PhoneNetwork(const PhoneNetwork &) = delete;
    PhoneNetwork &operator=(const PhoneNetwork &) = delete;

    // Empty when it is up; else why it could not be made (no `ip`, no
    // CAP_NET_ADMIN...).
    QString problem() const { return m_problem; }
    QString hostAddress() const { return m_prefix + QStringLiteral("1"); }
    QString phoneAddress(int n) const { return m_prefix + QString::number(1 + n); }
    QString name() const { return m_name; }
    // The namespace, open, for PhoneClient.
    int fd() const { return m_fd; }

    static constexpr int phones = 12;

private:
    bool ip(const QStringList &args);

    QString m_name;
    QString m_link;
    QString m_prefix;
    QString m_problem;
    int m_fd = -1;
};

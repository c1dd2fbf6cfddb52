#pragma once

// The phone server's routes: every request the listener lets through goes
// to the router with the token in force and the data source behind the API
// (the store's, in the app).

#include "Phone/PhoneServerResponder.h"

class PhoneSource;

class PhoneRoutes final : public PhoneServerResponder
{
public:
    // `source` must outlive the routes.
    explicit PhoneRoutes(PhoneSource &source) : m_source(&source) {}

    void setSource(PhoneSource &source) { m_source = &source; }

    QCoro::Task<PhoneReply> respond(HTTPRequest request, QString token) override;

private:
    PhoneSource *m_source;
};

#pragma once

#include "Phone/HttpMessages.h"

#include <QString>

#include <QCoroTask>

// What the phone server asks of its routes: the answer to one parsed request
// that passed the listener's checks (peer, Host, Origin), on the main thread.
// `request.fromAnotherComputer` tells whether the peer is a phone; answering
// a decision or sending a message must be refused when it is false.
struct PhoneReply
{
    HTTPResponse response;
    // The request presented the right access token: the phone counts as seen.
    bool authorized = false;
};

class PhoneServerResponder
{
public:
    virtual ~PhoneServerResponder() = default;
    // `token`: the access token in force. Never throws.
    virtual QCoro::Task<PhoneReply> respond(HTTPRequest request, QString token) = 0;
};

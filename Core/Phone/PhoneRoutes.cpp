/*
 * Hands each request, with the token and the current source, to PhoneRouter::route and repacks its
 * outcome as a PhoneReply.
 */
#include "Phone/PhoneRoutes.h"

#include "Phone/PhoneRouter.h"

QCoro::Task<PhoneReply> PhoneRoutes::respond(HTTPRequest request, QString token)
{
    QCoro::Task<PhoneRouter::Outcome> routing = PhoneRouter::route(std::move(request), std::move(token), m_source);
    PhoneRouter::Outcome out = co_await std::move(routing);
    co_return PhoneReply{std::move(out.response), out.authorized};
}

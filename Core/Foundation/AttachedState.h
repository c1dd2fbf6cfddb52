#pragma once

// State that one area keeps about an object it does not own (the store):
// made on first use as a child of that object and gone with it, so it lives
// exactly as long as the object it is about. Only the area that declares the
// state's type can reach it; the object itself never knows it is there.
// Main thread only.

#include <QObject>

template<class State>
class AttachedState final : public QObject
{
public:
    explicit AttachedState(QObject *owner)
        : QObject(owner)
    {
    }

    State state;
};

// The state of this type attached to `owner`; `made` runs once, with the
// holder (a child of `owner`), when the state is first made.
template<class State, class Made>
State &attachedState(QObject &owner, Made made)
{
    for (QObject *child : owner.children()) {
        if (auto *held = dynamic_cast<AttachedState<State> *>(child))
            return held->state;
    }
    auto *held = new AttachedState<State>(&owner);
    made(static_cast<QObject *>(held));
    return held->state;
}

template<class State>
State &attachedState(QObject &owner)
{
    return attachedState<State>(owner, [](QObject *) {});
}

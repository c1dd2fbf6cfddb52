import QtQuick

// Where the island last showed each task's avatar and name (by "avatar-<id>"
// and "name-<id>"), so the same piece in the next content can start from
// there and glide into its new place. Only the current content's pieces
// hold the glide.
QtObject {
    id: root

    property var spots: ({})

    // The spot last noted under `key` (`here` when none), and `here` noted
    // in its place.
    function take(key: string, here: point): point {
        const before = root.spots[key];
        root.spots[key] = here;
        return before === undefined ? here : before;
    }
}

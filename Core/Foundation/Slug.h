#pragma once

#include <QString>

// A short lower-case name for branches and folders: Latin letters spelled in
// ASCII ("Straße" gives "strasse", "Łódź" "lodz"), case and accents folded,
// ASCII letters and digits kept, every other run turned into one hyphen, at most
// 40 characters, never starting or ending with a hyphen; "tarefa" when nothing
// is left. "Corrigir o botão de login!" gives "corrigir-o-botao-de-login".
QString slugify(const QString &text);

// Values that several products share.
//
// A row that the package's SharedRegistry table names holds a value that other products of the suite write too. It
// is written only where it is missing, and it goes with the last product that uses it. The products that use such a
// value are noted below the installer's own key, at the value's place; a value that was there before any package
// noted it belongs to whoever wrote it, and no removal takes it away.
//
// A product's own value is written whatever it held, and noted the same way, so that the removal of one product
// leaves it to another that wrote it too, as the new version of a product does before the old one goes. A value that
// no product noted goes with the first product that removes it. Private to the installer library.
#pragma once

#include "installer/session.h"

#include "host/registry/types.h"

namespace installer {

/// Where the users of a value or a file are noted: a text value of product codes separated by semicolons.
struct UsersNote {
    Text key;
    Text name;
};

std::vector<Text> usersOf(const UsersNote& note);
/// No users delete the note, and the keys that it leaves empty.
void noteUsers(const UsersNote& note, const std::vector<Text>& users);

/// Adds the product to the users.
void addUser(const UsersNote& note, TextView product);
/// Takes the product off the users; true when no other product is noted, and so the thing goes with it.
bool removeUser(const UsersNote& note, TextView product);

/// The place of a value that a row of the Registry table names.
struct RegistryValue {
    HKEY root;
    Text key;
    Text name;
    REGSAM view;
};

/// The place that a row of Root, Key, Name and View names, its key formatted.
RegistryValue valueOfRow(const SessionState& session, const std::vector<Text>& row);

/// Whether the package's SharedRegistry table names the row.
bool isSharedRow(SessionState& session, TextView row);

/// Notes the product as a user of the shared value, unless a program that notes nothing wrote it. True when the
/// value is missing and so is the product's to write.
bool claimSharedValue(const RegistryValue& value, TextView product);

/// Whether this product was the last to use the shared value, which must go now.
bool releaseSharedValue(const RegistryValue& value, TextView product);

/// Notes the product as one that wrote its own value.
void claimValue(const RegistryValue& value, TextView product);

/// Whether the value goes with the product: no other product wrote it.
bool releaseValue(const RegistryValue& value, TextView product);

} // namespace installer

// The password in memory: a Secret wipes every byte it held when it goes,
// also when it goes on the way out of a throw, and a move wipes the one it
// leaves. The bytes are looked at in the storage the object lives in, which
// stays this test's after the object is gone.

#include "store/secret.h"

#include <QtTest>

#include <array>
#include <cstring>
#include <new>
#include <stdexcept>
#include <string>
#include <string_view>
#include <type_traits>

namespace {

// Room for one object of type T that outlives it.
template <class T> struct Storage {
    alignas(T) std::array<unsigned char, sizeof(T)> bytes{};

    template <class... Args> T* make(Args&&... args) {
        T* made = new (bytes.data()) T(std::forward<Args>(args)...);
        // Made as written: no store of the constructor is left out.
        asm volatile("" : : "r"(made) : "memory");
        return made;
    }
    bool holds(std::string_view text) const {
        // The bytes as they are in memory, whatever the compiler knows of
        // the object that was there.
        asm volatile("" : : "r"(bytes.data()) : "memory");
        return ::memmem(bytes.data(), bytes.size(), text.data(), text.size()) != nullptr;
    }
};

// Built with a password, then its own set-up fails.
struct FailingHolder {
    explicit FailingHolder(std::string password) : secret(std::move(password)) {
        throw std::runtime_error("set-up failed");
    }
    store::Secret secret;
};

} // namespace

class TestSecret : public QObject {
    Q_OBJECT

private slots:
    void destructionWipes();
    void throwWipesAMemberBuilt();
    void moveWipesWhatItLeaves();
    void takingAStringWipesIt();
    void wipeReachesSpareRoom();
};

void TestSecret::destructionWipes() {
    // A plain string leaves its bytes behind: what the Secret must not do.
    Storage<std::string> plain;
    plain.make("qwerty")->~basic_string();
    QVERIFY(plain.holds("qwerty"));

    Storage<store::Secret> storage;
    store::Secret* secret = storage.make(std::string("qwerty"));
    QVERIFY(storage.holds("qwerty"));
    QCOMPARE(secret->view(), std::string_view("qwerty"));
    // A copy is a Secret of its own, wiped when it goes.
    Storage<store::Secret> copyStorage;
    store::Secret* copy = copyStorage.make(secret->copy());
    copy->~Secret();
    QVERIFY(!copyStorage.holds("werty"));
    QCOMPARE(secret->view(), std::string_view("qwerty"));
    secret->~Secret();
    QVERIFY(!storage.holds("werty"));
}

void TestSecret::throwWipesAMemberBuilt() {
    Storage<FailingHolder> storage;
    QVERIFY_THROWS_EXCEPTION(std::runtime_error, storage.make(std::string("asdfgh")));
    QVERIFY(!storage.holds("asdfgh"));
}

void TestSecret::moveWipesWhatItLeaves() {
    Storage<store::Secret> source;
    store::Secret* from = source.make(std::string("zxcvbn"));
    store::Secret moved(std::move(*from));
    QCOMPARE(moved.view(), std::string_view("zxcvbn"));
    QVERIFY(from->empty());
    // A moved string marks its own end over the first byte: the rest is looked for.
    QVERIFY(!source.holds("xcvbn"));

    // Assigned, the old value goes as well as the one moved from.
    Storage<store::Secret> target;
    store::Secret* to = target.make(std::string("poiuyt"));
    Storage<store::Secret> next;
    store::Secret* nextFrom = next.make(std::string("lkjhgf"));
    *to = std::move(*nextFrom);
    QCOMPARE(to->view(), std::string_view("lkjhgf"));
    QVERIFY(!target.holds("poiuyt"));
    QVERIFY(!next.holds("kjhgf"));
    to->~Secret();
    QVERIFY(!target.holds("lkjhgf"));
    nextFrom->~Secret();
    from->~Secret();

    static_assert(!std::is_copy_constructible_v<store::Secret>);
    static_assert(!std::is_copy_assignable_v<store::Secret>);
}

void TestSecret::takingAStringWipesIt() {
    Storage<std::string> plain;
    std::string* text = plain.make("mnbvcx");
    const store::Secret secret(std::move(*text));
    QCOMPARE(secret.view(), std::string_view("mnbvcx"));
    QVERIFY(!plain.holds("nbvcx"));
    text->~basic_string();
}

void TestSecret::wipeReachesSpareRoom() {
    Storage<std::string> plain;
    std::string* text = plain.make("abcdefghij");
    // Shortened, the string keeps the rest in its buffer (past the end mark).
    text->resize(3);
    QVERIFY(plain.holds("efghij"));
    store::WipeSecret(*text);
    QVERIFY(text->empty());
    QVERIFY(!plain.holds("abc"));
    QVERIFY(!plain.holds("efghij"));
    text->~basic_string();
}

QTEST_APPLESS_MAIN(TestSecret)
#include "tst_secret.moc"

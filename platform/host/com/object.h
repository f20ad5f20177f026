// What every COM class and server needs: reference counting, QueryInterface, aggregation and class factories.
#pragma once

#include "host/com/unknown.h"

#include <atomic>
#include <new>

namespace com {

/// Runs the body of a method and turns an exception into its result.
template <typename Body>
HRESULT guarded(Body&& body) noexcept
{
    try {
        return body();
    } catch (const std::bad_alloc&) {
        return E_OUTOFMEMORY;
    } catch (...) {
        return E_FAIL;
    }
}

/// The living objects and the locks of one server.
using ServerLocks = std::atomic<int32_t>;

/// The base of a class that implements these interfaces and those that they extend. Objects are made by `make` or by a
/// class factory, and delete themselves with their last reference.
template <typename... Interfaces>
class Object : public Interfaces... {
public:
    Object() = default;
    Object(const Object&) = delete;
    Object& operator=(const Object&) = delete;

    HRESULT QueryInterface(const IID& iid, void** result) final { return outer_->QueryInterface(iid, result); }
    ULONG AddRef() final { return outer_->AddRef(); }
    ULONG Release() final { return outer_->Release(); }

    /// The object's own identity and count, which an outer object holds.
    IUnknown* innerUnknown() { return &inner_; }

    /// From now on the interfaces answer and count as the outer object.
    void aggregateInto(IUnknown* outer) { outer_ = outer; }

    /// Keeps the server locked while the object lives.
    void lockServer(ServerLocks& locks)
    {
        ++locks;
        locks_ = &locks;
    }

protected:
    virtual ~Object()
    {
        if (locks_)
            --*locks_;
    }

private:
    class Inner final : public IUnknown {
    public:
        explicit Inner(Object& object) : object_(object) {}

        HRESULT QueryInterface(const IID& iid, void** result) override
        {
            if (!result)
                return E_POINTER;
            *result = nullptr;
            const bool found = offer<IUnknown>(this, iid, result) || (offer<Interfaces>(&object_, iid, result) || ...);
            return found ? S_OK : E_NOINTERFACE;
        }

        ULONG AddRef() override { return ++references_; }

        ULONG Release() override
        {
            const ULONG left = --references_;
            if (left == 0)
                delete &object_;
            return left;
        }

    private:
        Object& object_;
        std::atomic<ULONG> references_ = 1;
    };

    template <typename Interface>
    static bool offer(Interface* candidate, const IID& iid, void** result)
    {
        if (iid == Interface::kIid) {
            candidate->AddRef();
            *result = candidate;
            return true;
        }
        if constexpr (requires { typename Interface::Base; })
            return offer<typename Interface::Base>(candidate, iid, result);
        return false;
    }

    Inner inner_{*this};
    IUnknown* outer_ = &inner_;
    ServerLocks* locks_ = nullptr;
};

template <typename Class, typename... Arguments>
Ptr<Class> make(Arguments&&... arguments)
{
    return Ptr<Class>::adopt(new Class(std::forward<Arguments>(arguments)...));
}

template <typename Class>
class ClassFactory final : public Object<IClassFactory> {
public:
    explicit ClassFactory(ServerLocks& locks) : locks_(locks) {}

    HRESULT CreateInstance(IUnknown* outer, const IID& iid, void** result) override
    {
        if (!result)
            return E_POINTER;
        *result = nullptr;
        if (outer && iid != IUnknown::kIid)
            return CLASS_E_NOAGGREGATION;
        return guarded([&] {
            auto* object = new Class;
            const auto inner = Ptr<IUnknown>::adopt(object->innerUnknown());
            object->lockServer(locks_);
            if (outer)
                object->aggregateInto(outer);
            return inner->QueryInterface(iid, result);
        });
    }

    HRESULT LockServer(BOOL lock) override
    {
        locks_ += lock ? 1 : -1;
        return S_OK;
    }

private:
    ServerLocks& locks_;
};

/// A server's answer to DllGetClassObject for one of its classes.
template <typename Class>
HRESULT getClassObject(ServerLocks& locks, const IID& iid, void** result)
{
    return guarded([&] { return make<ClassFactory<Class>>(locks)->QueryInterface(iid, result); });
}

/// IConnectionPointContainer for a class that raises no events.
struct NoConnectionPoints : IConnectionPointContainer {
    HRESULT EnumConnectionPoints(IEnumConnectionPoints** result) override;
    HRESULT FindConnectionPoint(const IID& iid, IUnknown** result) override;
};

} // namespace com

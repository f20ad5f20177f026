// The sticky, process-wide error state through which the compiler's classes report.
#pragma once

/// Gives `Owner` getError, resetError and the protected setError. `Errors` is an enumeration whose 0 is no error:
///
///     enum class RGStringErrors { None = 0, OutOfRange = 2 };
///     class RGString : public RGErrorState<RGString, RGStringErrors> { ... };
///
/// There is one variable per owner in the whole process, however many libraries use the owner: the dynamic linker
/// unites the copies, as long as the owner and the enumeration keep the default visibility. Success never clears it.
template <typename Owner, typename Errors>
class RGErrorState {
public:
    using ERRORS = Errors;

    static ERRORS getError() { return error; }
    static bool hasError() { return error != ERRORS{}; }
    static void resetError() { error = ERRORS{}; }

    /// Whether there was an error. Clears it.
    static bool takeError()
    {
        const bool hadError = hasError();
        resetError();
        return hadError;
    }

protected:
    static void setError(ERRORS value) { error = value; }

private:
    static inline ERRORS error{};
};

template <typename... Owners>
void resetErrors()
{
    (Owners::resetError(), ...);
}

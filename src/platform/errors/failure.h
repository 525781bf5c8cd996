#pragma once

#include <exception>
#include <string>

// Base of every error the program raises. Its text form is what the user and
// the console see; nested errors join text forms ("Failed to get exams: " +
// the cause's text form).
class Failure : public std::exception {
public:
    explicit Failure(std::string textForm) : m_textForm(std::move(textForm)) {}

    const std::string &textForm() const noexcept { return m_textForm; }
    const char *what() const noexcept override { return m_textForm.c_str(); }

private:
    std::string m_textForm;
};

// The text form of any exception: ours carry one, others their what().
inline std::string textFormOf(const std::exception &error)
{
    if (const auto *failure = dynamic_cast<const Failure *>(&error))
        return failure->textForm();
    return error.what();
}

export { Field, Input, inputClasses, type FieldControlProps, type FieldProps } from "./field";
export { PasswordInput } from "./password-input";
export { FormAlert } from "./form-alert";
export { TextLink, linkClasses } from "./text-link";
export { InstitutionPicker, type InstitutionPickerProps } from "./institution-picker";
export { institutionChoices, institutionNames, institutionsQuery, type InstitutionChoices } from "./institutions";
export { EMAIL_PATTERN, MISMATCH_TEXT, checkConfirmation, confirmationField, emailField, newPasswordField } from "./rules";

-- Step 1: every row of a parent that integer-keyed children refer to gets its new key
-- beside the old one: a fresh UUID for an integer key; a text key stays what it is.
--> statement-breakpoint
ALTER TABLE `service_main_catalog` ADD `__new_id` text;
--> statement-breakpoint
UPDATE `service_main_catalog` SET `__new_id` = CASE WHEN typeof(`id`) = 'integer' THEN (lower(hex(randomblob(4))) || '-' || lower(hex(randomblob(2))) || '-4' || substr(lower(hex(randomblob(2))), 2) || '-' || substr('89ab', 1 + (random() & 3), 1) || substr(lower(hex(randomblob(2))), 2) || '-' || lower(hex(randomblob(6)))) ELSE `id` END;
--> statement-breakpoint
ALTER TABLE `service_additional_catalog` ADD `__new_id` text;
--> statement-breakpoint
UPDATE `service_additional_catalog` SET `__new_id` = CASE WHEN typeof(`id`) = 'integer' THEN (lower(hex(randomblob(4))) || '-' || lower(hex(randomblob(2))) || '-4' || substr(lower(hex(randomblob(2))), 2) || '-' || substr('89ab', 1 + (random() & 3), 1) || substr(lower(hex(randomblob(2))), 2) || '-' || lower(hex(randomblob(6)))) ELSE `id` END;
--> statement-breakpoint
ALTER TABLE `service_templates` ADD `__new_id` text;
--> statement-breakpoint
UPDATE `service_templates` SET `__new_id` = CASE WHEN typeof(`id`) = 'integer' THEN (lower(hex(randomblob(4))) || '-' || lower(hex(randomblob(2))) || '-4' || substr(lower(hex(randomblob(2))), 2) || '-' || substr('89ab', 1 + (random() & 3), 1) || substr(lower(hex(randomblob(2))), 2) || '-' || lower(hex(randomblob(6)))) ELSE `id` END;
--> statement-breakpoint
ALTER TABLE `export_presets` ADD `__new_id` text;
--> statement-breakpoint
UPDATE `export_presets` SET `__new_id` = CASE WHEN typeof(`id`) = 'integer' THEN (lower(hex(randomblob(4))) || '-' || lower(hex(randomblob(2))) || '-4' || substr(lower(hex(randomblob(2))), 2) || '-' || substr('89ab', 1 + (random() & 3), 1) || substr(lower(hex(randomblob(2))), 2) || '-' || lower(hex(randomblob(6)))) ELSE `id` END;
--> statement-breakpoint
-- Step 2: while the old keys still exist, every reference learns the new key of its
-- parent. A reference that points nowhere becomes NULL.
--> statement-breakpoint
ALTER TABLE `service_template_main_service` ADD `__new_template_id` text;
--> statement-breakpoint
UPDATE `service_template_main_service` SET `__new_template_id` = (SELECT p.`__new_id` FROM `service_templates` p WHERE p.`id` = `service_template_main_service`.`template_id`);
--> statement-breakpoint
ALTER TABLE `service_template_main_service` ADD `__new_main_service_id` text;
--> statement-breakpoint
UPDATE `service_template_main_service` SET `__new_main_service_id` = (SELECT p.`__new_id` FROM `service_main_catalog` p WHERE p.`id` = `service_template_main_service`.`main_service_id`);
--> statement-breakpoint
ALTER TABLE `service_template_additional_services` ADD `__new_template_id` text;
--> statement-breakpoint
UPDATE `service_template_additional_services` SET `__new_template_id` = (SELECT p.`__new_id` FROM `service_templates` p WHERE p.`id` = `service_template_additional_services`.`template_id`);
--> statement-breakpoint
ALTER TABLE `service_template_additional_services` ADD `__new_additional_service_id` text;
--> statement-breakpoint
UPDATE `service_template_additional_services` SET `__new_additional_service_id` = (SELECT p.`__new_id` FROM `service_additional_catalog` p WHERE p.`id` = `service_template_additional_services`.`additional_service_id`);
--> statement-breakpoint
ALTER TABLE `session_service_main` ADD `__new_main_service_id` text;
--> statement-breakpoint
UPDATE `session_service_main` SET `__new_main_service_id` = (SELECT p.`__new_id` FROM `service_main_catalog` p WHERE p.`id` = `session_service_main`.`main_service_id`);
--> statement-breakpoint
ALTER TABLE `session_service_additional` ADD `__new_additional_service_id` text;
--> statement-breakpoint
UPDATE `session_service_additional` SET `__new_additional_service_id` = (SELECT p.`__new_id` FROM `service_additional_catalog` p WHERE p.`id` = `session_service_additional`.`additional_service_id`);
--> statement-breakpoint
ALTER TABLE `sessions` ADD `__new_selected_template_id` text;
--> statement-breakpoint
UPDATE `sessions` SET `__new_selected_template_id` = (SELECT p.`__new_id` FROM `service_templates` p WHERE p.`id` = `sessions`.`selected_template_id`);
--> statement-breakpoint
ALTER TABLE `account_elements` ADD `__new_invoice_preset_id` text;
--> statement-breakpoint
UPDATE `account_elements` SET `__new_invoice_preset_id` = (SELECT p.`__new_id` FROM `export_presets` p WHERE p.`id` = `account_elements`.`invoice_preset_id`);
--> statement-breakpoint
ALTER TABLE `account_element_services` ADD `__new_service_id` text;
--> statement-breakpoint
UPDATE `account_element_services` SET `__new_service_id` = CASE WHEN `account_element_services`.`is_additional` = 1 THEN (SELECT p.`__new_id` FROM `service_additional_catalog` p WHERE p.`id` = `account_element_services`.`service_id`) ELSE (SELECT p.`__new_id` FROM `service_main_catalog` p WHERE p.`id` = `account_element_services`.`service_id`) END;
--> statement-breakpoint
ALTER TABLE `account_element_preset_snapshots` ADD `__new_preset_id` text;
--> statement-breakpoint
UPDATE `account_element_preset_snapshots` SET `__new_preset_id` = (SELECT p.`__new_id` FROM `export_presets` p WHERE p.`id` = `account_element_preset_snapshots`.`preset_id`);
--> statement-breakpoint
ALTER TABLE `profiles` ADD `__new_invoice_template` text;
--> statement-breakpoint
UPDATE `profiles` SET `__new_invoice_template` = (SELECT p.`__new_id` FROM `export_presets` p WHERE CAST(p.`id` AS text) = `profiles`.`invoice_template`);
--> statement-breakpoint
-- Step 3: rebuild every table in its current shape: UUID keys, remapped references,
-- not-null timestamps. Text keys are kept.
--> statement-breakpoint
CREATE TABLE `__new_billing_accounts` (
	`id` text PRIMARY KEY DEFAULT (lower(hex(randomblob(4))) || '-' || lower(hex(randomblob(2))) || '-4' || substr(lower(hex(randomblob(2))), 2) || '-' || substr('89ab', 1 + (random() & 3), 1) || substr(lower(hex(randomblob(2))), 2) || '-' || lower(hex(randomblob(6)))) NOT NULL,
	`user_id` text NOT NULL,
	`is_default` integer DEFAULT false NOT NULL,
	`is_deleted` integer DEFAULT false NOT NULL,
	`country_code` text,
	`allowed_percentages` text,
	`first_name` text,
	`last_name` text,
	`psychotherapy_method` text,
	`profession` text,
	`iban` text(22),
	`bank_account_name` text(70),
	`payment_deadline_in_days` integer DEFAULT 21,
	`address_line_1` text,
	`address_line_2` text,
	`address_line_3` text,
	`display_name` text,
	`preferred_export_format` text,
	`hello_cash_auth_string` text,
	`hello_cash_active_type` text,
	`hello_cash_test_mode` integer DEFAULT true NOT NULL,
	`created_at` integer NOT NULL,
	`updated_at` integer NOT NULL,
	FOREIGN KEY (`user_id`) REFERENCES `users`(`id`) ON UPDATE no action ON DELETE no action
);
--> statement-breakpoint
INSERT INTO `__new_billing_accounts` (`id`, `user_id`, `is_default`, `is_deleted`, `country_code`, `allowed_percentages`, `first_name`, `last_name`, `psychotherapy_method`, `profession`, `iban`, `bank_account_name`, `payment_deadline_in_days`, `address_line_1`, `address_line_2`, `address_line_3`, `display_name`, `preferred_export_format`, `hello_cash_auth_string`, `hello_cash_active_type`, `hello_cash_test_mode`, `created_at`, `updated_at`)
SELECT CASE WHEN typeof(`id`) = 'integer' THEN (lower(hex(randomblob(4))) || '-' || lower(hex(randomblob(2))) || '-4' || substr(lower(hex(randomblob(2))), 2) || '-' || substr('89ab', 1 + (random() & 3), 1) || substr(lower(hex(randomblob(2))), 2) || '-' || lower(hex(randomblob(6)))) ELSE `id` END,
	`user_id`,
	`is_default`,
	`is_deleted`,
	`country_code`,
	`allowed_percentages`,
	`first_name`,
	`last_name`,
	`psychotherapy_method`,
	`profession`,
	`iban`,
	`bank_account_name`,
	`payment_deadline_in_days`,
	`address_line_1`,
	`address_line_2`,
	`address_line_3`,
	`display_name`,
	`preferred_export_format`,
	`hello_cash_auth_string`,
	`hello_cash_active_type`,
	`hello_cash_test_mode`,
	COALESCE(`created_at`, CAST(strftime('%s', 'now') AS integer)),
	COALESCE(`updated_at`, `created_at`, CAST(strftime('%s', 'now') AS integer))
FROM `billing_accounts`;
--> statement-breakpoint
DROP TABLE `billing_accounts`;
--> statement-breakpoint
ALTER TABLE `__new_billing_accounts` RENAME TO `billing_accounts`;
--> statement-breakpoint
CREATE INDEX `billing_accounts_user_default_idx` ON `billing_accounts` (`user_id`, `is_default`);
--> statement-breakpoint
CREATE UNIQUE INDEX `billing_accounts_user_active_unique_idx` ON `billing_accounts` (`user_id`) WHERE `is_deleted` = 0;
--> statement-breakpoint
CREATE TABLE `__new_bill_code_formats` (
	`id` text PRIMARY KEY DEFAULT (lower(hex(randomblob(4))) || '-' || lower(hex(randomblob(2))) || '-4' || substr(lower(hex(randomblob(2))), 2) || '-' || substr('89ab', 1 + (random() & 3), 1) || substr(lower(hex(randomblob(2))), 2) || '-' || lower(hex(randomblob(6)))) NOT NULL,
	`billing_account_id` text NOT NULL,
	`pattern` text NOT NULL,
	`start_number` integer DEFAULT 0 NOT NULL,
	`active` integer DEFAULT true NOT NULL,
	`created_at` integer NOT NULL,
	`updated_at` integer NOT NULL,
	FOREIGN KEY (`billing_account_id`) REFERENCES `billing_accounts`(`id`) ON UPDATE no action ON DELETE no action
);
--> statement-breakpoint
INSERT INTO `__new_bill_code_formats` (`id`, `billing_account_id`, `pattern`, `start_number`, `active`, `created_at`, `updated_at`)
SELECT CASE WHEN typeof(`id`) = 'integer' THEN (lower(hex(randomblob(4))) || '-' || lower(hex(randomblob(2))) || '-4' || substr(lower(hex(randomblob(2))), 2) || '-' || substr('89ab', 1 + (random() & 3), 1) || substr(lower(hex(randomblob(2))), 2) || '-' || lower(hex(randomblob(6)))) ELSE `id` END,
	`billing_account_id`,
	`pattern`,
	`start_number`,
	`active`,
	COALESCE(`created_at`, CAST(strftime('%s', 'now') AS integer)),
	COALESCE(`updated_at`, `created_at`, CAST(strftime('%s', 'now') AS integer))
FROM `bill_code_formats`;
--> statement-breakpoint
DROP TABLE `bill_code_formats`;
--> statement-breakpoint
ALTER TABLE `__new_bill_code_formats` RENAME TO `bill_code_formats`;
--> statement-breakpoint
CREATE INDEX `bill_code_formats_account_active_idx` ON `bill_code_formats` (`billing_account_id`, `active`);
--> statement-breakpoint
CREATE TABLE `__new_profiles` (
	`id` text PRIMARY KEY DEFAULT (lower(hex(randomblob(4))) || '-' || lower(hex(randomblob(2))) || '-4' || substr(lower(hex(randomblob(2))), 2) || '-' || substr('89ab', 1 + (random() & 3), 1) || substr(lower(hex(randomblob(2))), 2) || '-' || lower(hex(randomblob(6)))) NOT NULL,
	`user_id` text NOT NULL,
	`first_name` text NOT NULL,
	`last_name` text NOT NULL,
	`code_name` text NOT NULL,
	`profile_number` integer,
	`birth_date` integer,
	`gender` text,
	`avatar_path` text,
	`insurance_number` text,
	`phone_number` text,
	`email` text,
	`address_line_1` text,
	`address_line_2` text,
	`address_line_3` text,
	`middle_name` text,
	`company` text,
	`position_in_company` text,
	`title` text,
	`post_nominal_title` text,
	`health_insurance` text,
	`general_practitioner` text,
	`notes` text,
	`is_active` integer DEFAULT true NOT NULL,
	`is_example` integer DEFAULT false NOT NULL,
	`ordered_fields` text,
	`custom_fields` text,
	`invoice_recipient_data` text,
	`invoice_template` text,
	`custom_invoice_password` text,
	`service_selected_template` text,
	`connect_call_id` text,
	`created_at` integer NOT NULL,
	`updated_at` integer NOT NULL,
	FOREIGN KEY (`user_id`) REFERENCES `users`(`id`) ON UPDATE no action ON DELETE no action
);
--> statement-breakpoint
INSERT INTO `__new_profiles` (`id`, `user_id`, `first_name`, `last_name`, `code_name`, `profile_number`, `birth_date`, `gender`, `avatar_path`, `insurance_number`, `phone_number`, `email`, `address_line_1`, `address_line_2`, `address_line_3`, `middle_name`, `company`, `position_in_company`, `title`, `post_nominal_title`, `health_insurance`, `general_practitioner`, `notes`, `is_active`, `is_example`, `ordered_fields`, `custom_fields`, `invoice_recipient_data`, `invoice_template`, `custom_invoice_password`, `service_selected_template`, `connect_call_id`, `created_at`, `updated_at`)
SELECT CASE WHEN typeof(`id`) = 'integer' THEN (lower(hex(randomblob(4))) || '-' || lower(hex(randomblob(2))) || '-4' || substr(lower(hex(randomblob(2))), 2) || '-' || substr('89ab', 1 + (random() & 3), 1) || substr(lower(hex(randomblob(2))), 2) || '-' || lower(hex(randomblob(6)))) ELSE `id` END,
	`user_id`,
	`first_name`,
	`last_name`,
	`code_name`,
	`profile_number`,
	`birth_date`,
	`gender`,
	`avatar_path`,
	`insurance_number`,
	`phone_number`,
	`email`,
	`address_line_1`,
	`address_line_2`,
	`address_line_3`,
	`middle_name`,
	`company`,
	`position_in_company`,
	`title`,
	`post_nominal_title`,
	`health_insurance`,
	`general_practitioner`,
	`notes`,
	`is_active`,
	`is_example`,
	`ordered_fields`,
	`custom_fields`,
	`invoice_recipient_data`,
	`__new_invoice_template`,
	`custom_invoice_password`,
	`service_selected_template`,
	`connect_call_id`,
	COALESCE(`created_at`, CAST(strftime('%s', 'now') AS integer)),
	COALESCE(`updated_at`, `created_at`, CAST(strftime('%s', 'now') AS integer))
FROM `profiles`;
--> statement-breakpoint
DROP TABLE `profiles`;
--> statement-breakpoint
ALTER TABLE `__new_profiles` RENAME TO `profiles`;
--> statement-breakpoint
CREATE UNIQUE INDEX `profiles_user_code_name_idx` ON `profiles` (`user_id`, `code_name`);
--> statement-breakpoint
CREATE INDEX `profiles_name_idx` ON `profiles` (`last_name`, `first_name`);
--> statement-breakpoint
CREATE INDEX `profiles_active_idx` ON `profiles` (`is_active`);
--> statement-breakpoint
CREATE INDEX `profiles_number_idx` ON `profiles` (`profile_number`);
--> statement-breakpoint
CREATE INDEX `profiles_code_name_idx` ON `profiles` (`code_name`);
--> statement-breakpoint
CREATE TABLE `__new_profile_diagnostics` (
	`id` text PRIMARY KEY DEFAULT (lower(hex(randomblob(4))) || '-' || lower(hex(randomblob(2))) || '-4' || substr(lower(hex(randomblob(2))), 2) || '-' || substr('89ab', 1 + (random() & 3), 1) || substr(lower(hex(randomblob(2))), 2) || '-' || lower(hex(randomblob(6)))) NOT NULL,
	`profile_id` text NOT NULL,
	`clinical_code_id` text NOT NULL,
	`doctor` text NOT NULL,
	`contact` text NOT NULL,
	`date` integer NOT NULL,
	`status` text DEFAULT 'active' NOT NULL,
	`is_self_diagnoser` integer DEFAULT false NOT NULL,
	`postcoordination_code` text,
	`notes` text,
	`created_at` integer NOT NULL,
	`updated_at` integer NOT NULL,
	FOREIGN KEY (`profile_id`) REFERENCES `profiles`(`id`) ON UPDATE no action ON DELETE cascade
);
--> statement-breakpoint
INSERT INTO `__new_profile_diagnostics` (`id`, `profile_id`, `clinical_code_id`, `doctor`, `contact`, `date`, `status`, `is_self_diagnoser`, `postcoordination_code`, `notes`, `created_at`, `updated_at`)
SELECT CASE WHEN typeof(`id`) = 'integer' THEN (lower(hex(randomblob(4))) || '-' || lower(hex(randomblob(2))) || '-4' || substr(lower(hex(randomblob(2))), 2) || '-' || substr('89ab', 1 + (random() & 3), 1) || substr(lower(hex(randomblob(2))), 2) || '-' || lower(hex(randomblob(6)))) ELSE `id` END,
	`profile_id`,
	`clinical_code_id`,
	`doctor`,
	`contact`,
	`date`,
	`status`,
	`is_self_diagnoser`,
	`postcoordination_code`,
	`notes`,
	COALESCE(`created_at`, CAST(strftime('%s', 'now') AS integer)),
	COALESCE(`updated_at`, `created_at`, CAST(strftime('%s', 'now') AS integer))
FROM `profile_diagnostics`;
--> statement-breakpoint
DROP TABLE `profile_diagnostics`;
--> statement-breakpoint
ALTER TABLE `__new_profile_diagnostics` RENAME TO `profile_diagnostics`;
--> statement-breakpoint
CREATE TABLE `__new_profile_medications` (
	`id` text PRIMARY KEY DEFAULT (lower(hex(randomblob(4))) || '-' || lower(hex(randomblob(2))) || '-4' || substr(lower(hex(randomblob(2))), 2) || '-' || substr('89ab', 1 + (random() & 3), 1) || substr(lower(hex(randomblob(2))), 2) || '-' || lower(hex(randomblob(6)))) NOT NULL,
	`profile_id` text NOT NULL,
	`name` text NOT NULL,
	`prescriber` text NOT NULL,
	`contact` text DEFAULT '' NOT NULL,
	`date` integer NOT NULL,
	`notes` text,
	`is_self_diagnoser` integer DEFAULT false NOT NULL,
	`is_active` integer DEFAULT true NOT NULL,
	`created_at` integer NOT NULL,
	`updated_at` integer NOT NULL,
	FOREIGN KEY (`profile_id`) REFERENCES `profiles`(`id`) ON UPDATE no action ON DELETE cascade
);
--> statement-breakpoint
INSERT INTO `__new_profile_medications` (`id`, `profile_id`, `name`, `prescriber`, `contact`, `date`, `notes`, `is_self_diagnoser`, `is_active`, `created_at`, `updated_at`)
SELECT CASE WHEN typeof(`id`) = 'integer' THEN (lower(hex(randomblob(4))) || '-' || lower(hex(randomblob(2))) || '-4' || substr(lower(hex(randomblob(2))), 2) || '-' || substr('89ab', 1 + (random() & 3), 1) || substr(lower(hex(randomblob(2))), 2) || '-' || lower(hex(randomblob(6)))) ELSE `id` END,
	`profile_id`,
	`name`,
	`prescriber`,
	`contact`,
	`date`,
	`notes`,
	`is_self_diagnoser`,
	`is_active`,
	COALESCE(`created_at`, CAST(strftime('%s', 'now') AS integer)),
	COALESCE(`updated_at`, `created_at`, CAST(strftime('%s', 'now') AS integer))
FROM `profile_medications`;
--> statement-breakpoint
DROP TABLE `profile_medications`;
--> statement-breakpoint
ALTER TABLE `__new_profile_medications` RENAME TO `profile_medications`;
--> statement-breakpoint
CREATE TABLE `__new_profile_medical_history` (
	`id` text PRIMARY KEY DEFAULT (lower(hex(randomblob(4))) || '-' || lower(hex(randomblob(2))) || '-4' || substr(lower(hex(randomblob(2))), 2) || '-' || substr('89ab', 1 + (random() & 3), 1) || substr(lower(hex(randomblob(2))), 2) || '-' || lower(hex(randomblob(6)))) NOT NULL,
	`profile_id` text NOT NULL,
	`notes` text,
	`selected_template` text,
	`created_at` integer NOT NULL,
	`updated_at` integer NOT NULL,
	FOREIGN KEY (`profile_id`) REFERENCES `profiles`(`id`) ON UPDATE no action ON DELETE cascade
);
--> statement-breakpoint
INSERT INTO `__new_profile_medical_history` (`id`, `profile_id`, `notes`, `selected_template`, `created_at`, `updated_at`)
SELECT CASE WHEN typeof(`id`) = 'integer' THEN (lower(hex(randomblob(4))) || '-' || lower(hex(randomblob(2))) || '-4' || substr(lower(hex(randomblob(2))), 2) || '-' || substr('89ab', 1 + (random() & 3), 1) || substr(lower(hex(randomblob(2))), 2) || '-' || lower(hex(randomblob(6)))) ELSE `id` END,
	`profile_id`,
	`notes`,
	`selected_template`,
	COALESCE(`created_at`, CAST(strftime('%s', 'now') AS integer)),
	COALESCE(`updated_at`, `created_at`, CAST(strftime('%s', 'now') AS integer))
FROM `profile_medical_history`;
--> statement-breakpoint
DROP TABLE `profile_medical_history`;
--> statement-breakpoint
ALTER TABLE `__new_profile_medical_history` RENAME TO `profile_medical_history`;
--> statement-breakpoint
CREATE TABLE `__new_profile_goals` (
	`id` text PRIMARY KEY DEFAULT (lower(hex(randomblob(4))) || '-' || lower(hex(randomblob(2))) || '-4' || substr(lower(hex(randomblob(2))), 2) || '-' || substr('89ab', 1 + (random() & 3), 1) || substr(lower(hex(randomblob(2))), 2) || '-' || lower(hex(randomblob(6)))) NOT NULL,
	`profile_id` text NOT NULL,
	`title` text NOT NULL,
	`description` text,
	`is_achieved` integer DEFAULT false NOT NULL,
	`achieved_date` integer,
	`achieved_session_id` text,
	`created_at` integer NOT NULL,
	`updated_at` integer NOT NULL,
	FOREIGN KEY (`profile_id`) REFERENCES `profiles`(`id`) ON UPDATE no action ON DELETE cascade
);
--> statement-breakpoint
INSERT INTO `__new_profile_goals` (`id`, `profile_id`, `title`, `description`, `is_achieved`, `achieved_date`, `achieved_session_id`, `created_at`, `updated_at`)
SELECT CASE WHEN typeof(`id`) = 'integer' THEN (lower(hex(randomblob(4))) || '-' || lower(hex(randomblob(2))) || '-4' || substr(lower(hex(randomblob(2))), 2) || '-' || substr('89ab', 1 + (random() & 3), 1) || substr(lower(hex(randomblob(2))), 2) || '-' || lower(hex(randomblob(6)))) ELSE `id` END,
	`profile_id`,
	`title`,
	`description`,
	`is_achieved`,
	`achieved_date`,
	`achieved_session_id`,
	COALESCE(`created_at`, CAST(strftime('%s', 'now') AS integer)),
	COALESCE(`updated_at`, `created_at`, CAST(strftime('%s', 'now') AS integer))
FROM `profile_goals`;
--> statement-breakpoint
DROP TABLE `profile_goals`;
--> statement-breakpoint
ALTER TABLE `__new_profile_goals` RENAME TO `profile_goals`;
--> statement-breakpoint
CREATE TABLE `__new_profile_events` (
	`id` text PRIMARY KEY DEFAULT (lower(hex(randomblob(4))) || '-' || lower(hex(randomblob(2))) || '-4' || substr(lower(hex(randomblob(2))), 2) || '-' || substr('89ab', 1 + (random() & 3), 1) || substr(lower(hex(randomblob(2))), 2) || '-' || lower(hex(randomblob(6)))) NOT NULL,
	`profile_id` text NOT NULL,
	`title` text NOT NULL,
	`description` text,
	`event_date` integer NOT NULL,
	`created_at` integer NOT NULL,
	`updated_at` integer NOT NULL,
	FOREIGN KEY (`profile_id`) REFERENCES `profiles`(`id`) ON UPDATE no action ON DELETE cascade
);
--> statement-breakpoint
INSERT INTO `__new_profile_events` (`id`, `profile_id`, `title`, `description`, `event_date`, `created_at`, `updated_at`)
SELECT CASE WHEN typeof(`id`) = 'integer' THEN (lower(hex(randomblob(4))) || '-' || lower(hex(randomblob(2))) || '-4' || substr(lower(hex(randomblob(2))), 2) || '-' || substr('89ab', 1 + (random() & 3), 1) || substr(lower(hex(randomblob(2))), 2) || '-' || lower(hex(randomblob(6)))) ELSE `id` END,
	`profile_id`,
	`title`,
	`description`,
	`event_date`,
	COALESCE(`created_at`, CAST(strftime('%s', 'now') AS integer)),
	COALESCE(`updated_at`, `created_at`, CAST(strftime('%s', 'now') AS integer))
FROM `profile_events`;
--> statement-breakpoint
DROP TABLE `profile_events`;
--> statement-breakpoint
ALTER TABLE `__new_profile_events` RENAME TO `profile_events`;
--> statement-breakpoint
CREATE TABLE `__new_profile_metric_templates` (
	`id` text PRIMARY KEY DEFAULT (lower(hex(randomblob(4))) || '-' || lower(hex(randomblob(2))) || '-4' || substr(lower(hex(randomblob(2))), 2) || '-' || substr('89ab', 1 + (random() & 3), 1) || substr(lower(hex(randomblob(2))), 2) || '-' || lower(hex(randomblob(6)))) NOT NULL,
	`name` text NOT NULL,
	`user_id` text NOT NULL,
	`created_at` integer NOT NULL,
	`updated_at` integer NOT NULL,
	FOREIGN KEY (`user_id`) REFERENCES `users`(`id`) ON UPDATE no action ON DELETE no action
);
--> statement-breakpoint
INSERT INTO `__new_profile_metric_templates` (`id`, `name`, `user_id`, `created_at`, `updated_at`)
SELECT CASE WHEN typeof(`id`) = 'integer' THEN (lower(hex(randomblob(4))) || '-' || lower(hex(randomblob(2))) || '-4' || substr(lower(hex(randomblob(2))), 2) || '-' || substr('89ab', 1 + (random() & 3), 1) || substr(lower(hex(randomblob(2))), 2) || '-' || lower(hex(randomblob(6)))) ELSE `id` END,
	`name`,
	`user_id`,
	COALESCE(`created_at`, CAST(strftime('%s', 'now') AS integer)),
	COALESCE(`updated_at`, `created_at`, CAST(strftime('%s', 'now') AS integer))
FROM `profile_metric_templates`;
--> statement-breakpoint
DROP TABLE `profile_metric_templates`;
--> statement-breakpoint
ALTER TABLE `__new_profile_metric_templates` RENAME TO `profile_metric_templates`;
--> statement-breakpoint
CREATE TABLE `__new_profile_metrics` (
	`id` text PRIMARY KEY DEFAULT (lower(hex(randomblob(4))) || '-' || lower(hex(randomblob(2))) || '-4' || substr(lower(hex(randomblob(2))), 2) || '-' || substr('89ab', 1 + (random() & 3), 1) || substr(lower(hex(randomblob(2))), 2) || '-' || lower(hex(randomblob(6)))) NOT NULL,
	`profile_id` text NOT NULL,
	`name` text NOT NULL,
	`created_at` integer NOT NULL,
	`updated_at` integer NOT NULL,
	FOREIGN KEY (`profile_id`) REFERENCES `profiles`(`id`) ON UPDATE no action ON DELETE cascade
);
--> statement-breakpoint
INSERT INTO `__new_profile_metrics` (`id`, `profile_id`, `name`, `created_at`, `updated_at`)
SELECT CASE WHEN typeof(`id`) = 'integer' THEN (lower(hex(randomblob(4))) || '-' || lower(hex(randomblob(2))) || '-4' || substr(lower(hex(randomblob(2))), 2) || '-' || substr('89ab', 1 + (random() & 3), 1) || substr(lower(hex(randomblob(2))), 2) || '-' || lower(hex(randomblob(6)))) ELSE `id` END,
	`profile_id`,
	`name`,
	COALESCE(`created_at`, CAST(strftime('%s', 'now') AS integer)),
	COALESCE(`updated_at`, `created_at`, CAST(strftime('%s', 'now') AS integer))
FROM `profile_metrics`;
--> statement-breakpoint
DROP TABLE `profile_metrics`;
--> statement-breakpoint
ALTER TABLE `__new_profile_metrics` RENAME TO `profile_metrics`;
--> statement-breakpoint
CREATE TABLE `__new_coverage_provider` (
	`id` text PRIMARY KEY DEFAULT (lower(hex(randomblob(4))) || '-' || lower(hex(randomblob(2))) || '-4' || substr(lower(hex(randomblob(2))), 2) || '-' || substr('89ab', 1 + (random() & 3), 1) || substr(lower(hex(randomblob(2))), 2) || '-' || lower(hex(randomblob(6)))) NOT NULL,
	`profile_id` text NOT NULL,
	`name` text NOT NULL,
	`created_at` integer NOT NULL,
	`updated_at` integer NOT NULL,
	FOREIGN KEY (`profile_id`) REFERENCES `profiles`(`id`) ON UPDATE no action ON DELETE cascade
);
--> statement-breakpoint
INSERT INTO `__new_coverage_provider` (`id`, `profile_id`, `name`, `created_at`, `updated_at`)
SELECT CASE WHEN typeof(`id`) = 'integer' THEN (lower(hex(randomblob(4))) || '-' || lower(hex(randomblob(2))) || '-4' || substr(lower(hex(randomblob(2))), 2) || '-' || substr('89ab', 1 + (random() & 3), 1) || substr(lower(hex(randomblob(2))), 2) || '-' || lower(hex(randomblob(6)))) ELSE `id` END,
	`profile_id`,
	`name`,
	COALESCE(`created_at`, CAST(strftime('%s', 'now') AS integer)),
	COALESCE(`updated_at`, `created_at`, CAST(strftime('%s', 'now') AS integer))
FROM `coverage_provider`;
--> statement-breakpoint
DROP TABLE `coverage_provider`;
--> statement-breakpoint
ALTER TABLE `__new_coverage_provider` RENAME TO `coverage_provider`;
--> statement-breakpoint
CREATE TABLE `__new_coverage_grant` (
	`id` text PRIMARY KEY DEFAULT (lower(hex(randomblob(4))) || '-' || lower(hex(randomblob(2))) || '-4' || substr(lower(hex(randomblob(2))), 2) || '-' || substr('89ab', 1 + (random() & 3), 1) || substr(lower(hex(randomblob(2))), 2) || '-' || lower(hex(randomblob(6)))) NOT NULL,
	`coverage_provider_id` text NOT NULL,
	`description` text,
	`unit_count` integer NOT NULL,
	`date` integer NOT NULL,
	`created_at` integer NOT NULL,
	`updated_at` integer NOT NULL,
	FOREIGN KEY (`coverage_provider_id`) REFERENCES `coverage_provider`(`id`) ON UPDATE no action ON DELETE cascade
);
--> statement-breakpoint
INSERT INTO `__new_coverage_grant` (`id`, `coverage_provider_id`, `description`, `unit_count`, `date`, `created_at`, `updated_at`)
SELECT CASE WHEN typeof(`id`) = 'integer' THEN (lower(hex(randomblob(4))) || '-' || lower(hex(randomblob(2))) || '-4' || substr(lower(hex(randomblob(2))), 2) || '-' || substr('89ab', 1 + (random() & 3), 1) || substr(lower(hex(randomblob(2))), 2) || '-' || lower(hex(randomblob(6)))) ELSE `id` END,
	`coverage_provider_id`,
	`description`,
	`unit_count`,
	`date`,
	COALESCE(`created_at`, CAST(strftime('%s', 'now') AS integer)),
	COALESCE(`updated_at`, `created_at`, CAST(strftime('%s', 'now') AS integer))
FROM `coverage_grant`;
--> statement-breakpoint
DROP TABLE `coverage_grant`;
--> statement-breakpoint
ALTER TABLE `__new_coverage_grant` RENAME TO `coverage_grant`;
--> statement-breakpoint
CREATE TABLE `__new_service_main_catalog` (
	`id` text PRIMARY KEY DEFAULT (lower(hex(randomblob(4))) || '-' || lower(hex(randomblob(2))) || '-4' || substr(lower(hex(randomblob(2))), 2) || '-' || substr('89ab', 1 + (random() & 3), 1) || substr(lower(hex(randomblob(2))), 2) || '-' || lower(hex(randomblob(6)))) NOT NULL,
	`user_id` text NOT NULL,
	`title` text NOT NULL,
	`description` text,
	`unit_duration_minutes` integer DEFAULT 50 NOT NULL,
	`price_per_unit` integer NOT NULL,
	`source` text DEFAULT 'custom' NOT NULL,
	`source_code` text,
	`default_multiplier` real DEFAULT 1 NOT NULL,
	`multiplier_options` text,
	`max_standard_multiplier` real,
	`tax_rate` real,
	`tax_paragraph` text,
	`builtin_category_key` text,
	`custom_category_id` text,
	`is_active` integer DEFAULT true NOT NULL,
	`created_at` integer NOT NULL,
	`updated_at` integer NOT NULL,
	FOREIGN KEY (`user_id`) REFERENCES `users`(`id`) ON UPDATE no action ON DELETE cascade
);
--> statement-breakpoint
INSERT INTO `__new_service_main_catalog` (`id`, `user_id`, `title`, `description`, `unit_duration_minutes`, `price_per_unit`, `source`, `source_code`, `default_multiplier`, `multiplier_options`, `max_standard_multiplier`, `tax_rate`, `tax_paragraph`, `builtin_category_key`, `custom_category_id`, `is_active`, `created_at`, `updated_at`)
SELECT `__new_id`,
	`user_id`,
	`title`,
	`description`,
	`unit_duration_minutes`,
	`price_per_unit`,
	`source`,
	`source_code`,
	`default_multiplier`,
	`multiplier_options`,
	`max_standard_multiplier`,
	`tax_rate`,
	`tax_paragraph`,
	`builtin_category_key`,
	`custom_category_id`,
	`is_active`,
	COALESCE(`created_at`, CAST(strftime('%s', 'now') AS integer)),
	COALESCE(`updated_at`, `created_at`, CAST(strftime('%s', 'now') AS integer))
FROM `service_main_catalog`;
--> statement-breakpoint
DROP TABLE `service_main_catalog`;
--> statement-breakpoint
ALTER TABLE `__new_service_main_catalog` RENAME TO `service_main_catalog`;
--> statement-breakpoint
CREATE INDEX `service_main_catalog_user_active_idx` ON `service_main_catalog` (`user_id`, `is_active`);
--> statement-breakpoint
CREATE TABLE `__new_service_additional_catalog` (
	`id` text PRIMARY KEY DEFAULT (lower(hex(randomblob(4))) || '-' || lower(hex(randomblob(2))) || '-4' || substr(lower(hex(randomblob(2))), 2) || '-' || substr('89ab', 1 + (random() & 3), 1) || substr(lower(hex(randomblob(2))), 2) || '-' || lower(hex(randomblob(6)))) NOT NULL,
	`user_id` text NOT NULL,
	`title` text NOT NULL,
	`description` text,
	`price` integer NOT NULL,
	`source` text DEFAULT 'custom' NOT NULL,
	`source_code` text,
	`default_multiplier` real DEFAULT 1 NOT NULL,
	`multiplier_options` text,
	`max_standard_multiplier` real,
	`tax_rate` real,
	`tax_paragraph` text,
	`builtin_category_key` text,
	`custom_category_id` text,
	`is_active` integer DEFAULT true NOT NULL,
	`created_at` integer NOT NULL,
	`updated_at` integer NOT NULL,
	FOREIGN KEY (`user_id`) REFERENCES `users`(`id`) ON UPDATE no action ON DELETE cascade
);
--> statement-breakpoint
INSERT INTO `__new_service_additional_catalog` (`id`, `user_id`, `title`, `description`, `price`, `source`, `source_code`, `default_multiplier`, `multiplier_options`, `max_standard_multiplier`, `tax_rate`, `tax_paragraph`, `builtin_category_key`, `custom_category_id`, `is_active`, `created_at`, `updated_at`)
SELECT `__new_id`,
	`user_id`,
	`title`,
	`description`,
	`price`,
	`source`,
	`source_code`,
	`default_multiplier`,
	`multiplier_options`,
	`max_standard_multiplier`,
	`tax_rate`,
	`tax_paragraph`,
	`builtin_category_key`,
	`custom_category_id`,
	`is_active`,
	COALESCE(`created_at`, CAST(strftime('%s', 'now') AS integer)),
	COALESCE(`updated_at`, `created_at`, CAST(strftime('%s', 'now') AS integer))
FROM `service_additional_catalog`;
--> statement-breakpoint
DROP TABLE `service_additional_catalog`;
--> statement-breakpoint
ALTER TABLE `__new_service_additional_catalog` RENAME TO `service_additional_catalog`;
--> statement-breakpoint
CREATE INDEX `service_additional_catalog_user_active_idx` ON `service_additional_catalog` (`user_id`, `is_active`);
--> statement-breakpoint
CREATE TABLE `__new_service_templates` (
	`id` text PRIMARY KEY DEFAULT (lower(hex(randomblob(4))) || '-' || lower(hex(randomblob(2))) || '-4' || substr(lower(hex(randomblob(2))), 2) || '-' || substr('89ab', 1 + (random() & 3), 1) || substr(lower(hex(randomblob(2))), 2) || '-' || lower(hex(randomblob(6)))) NOT NULL,
	`user_id` text NOT NULL,
	`name` text NOT NULL,
	`description` text,
	`is_default` integer DEFAULT false NOT NULL,
	`created_at` integer NOT NULL,
	`updated_at` integer NOT NULL,
	FOREIGN KEY (`user_id`) REFERENCES `users`(`id`) ON UPDATE no action ON DELETE cascade
);
--> statement-breakpoint
INSERT INTO `__new_service_templates` (`id`, `user_id`, `name`, `description`, `is_default`, `created_at`, `updated_at`)
SELECT `__new_id`,
	`user_id`,
	`name`,
	`description`,
	`is_default`,
	COALESCE(`created_at`, CAST(strftime('%s', 'now') AS integer)),
	COALESCE(`updated_at`, `created_at`, CAST(strftime('%s', 'now') AS integer))
FROM `service_templates`;
--> statement-breakpoint
DROP TABLE `service_templates`;
--> statement-breakpoint
ALTER TABLE `__new_service_templates` RENAME TO `service_templates`;
--> statement-breakpoint
CREATE UNIQUE INDEX `service_templates_user_name_idx` ON `service_templates` (`user_id`, `name`);
--> statement-breakpoint
CREATE TABLE `__new_service_template_main_service` (
	`id` text PRIMARY KEY DEFAULT (lower(hex(randomblob(4))) || '-' || lower(hex(randomblob(2))) || '-4' || substr(lower(hex(randomblob(2))), 2) || '-' || substr('89ab', 1 + (random() & 3), 1) || substr(lower(hex(randomblob(2))), 2) || '-' || lower(hex(randomblob(6)))) NOT NULL,
	`template_id` text NOT NULL,
	`main_service_id` text NOT NULL,
	`default_units` real DEFAULT 1 NOT NULL,
	`created_at` integer NOT NULL,
	`updated_at` integer NOT NULL,
	FOREIGN KEY (`template_id`) REFERENCES `service_templates`(`id`) ON UPDATE no action ON DELETE cascade,
	FOREIGN KEY (`main_service_id`) REFERENCES `service_main_catalog`(`id`) ON UPDATE no action ON DELETE cascade
);
--> statement-breakpoint
INSERT INTO `__new_service_template_main_service` (`id`, `template_id`, `main_service_id`, `default_units`, `created_at`, `updated_at`)
SELECT CASE WHEN typeof(`id`) = 'integer' THEN (lower(hex(randomblob(4))) || '-' || lower(hex(randomblob(2))) || '-4' || substr(lower(hex(randomblob(2))), 2) || '-' || substr('89ab', 1 + (random() & 3), 1) || substr(lower(hex(randomblob(2))), 2) || '-' || lower(hex(randomblob(6)))) ELSE `id` END,
	COALESCE(`__new_template_id`, ''),
	COALESCE(`__new_main_service_id`, ''),
	`default_units`,
	COALESCE(`created_at`, CAST(strftime('%s', 'now') AS integer)),
	COALESCE(`updated_at`, `created_at`, CAST(strftime('%s', 'now') AS integer))
FROM `service_template_main_service`;
--> statement-breakpoint
DROP TABLE `service_template_main_service`;
--> statement-breakpoint
ALTER TABLE `__new_service_template_main_service` RENAME TO `service_template_main_service`;
--> statement-breakpoint
CREATE UNIQUE INDEX `service_template_main_service_template_id_unique` ON `service_template_main_service` (`template_id`);
--> statement-breakpoint
CREATE TABLE `__new_service_template_additional_services` (
	`id` text PRIMARY KEY DEFAULT (lower(hex(randomblob(4))) || '-' || lower(hex(randomblob(2))) || '-4' || substr(lower(hex(randomblob(2))), 2) || '-' || substr('89ab', 1 + (random() & 3), 1) || substr(lower(hex(randomblob(2))), 2) || '-' || lower(hex(randomblob(6)))) NOT NULL,
	`template_id` text NOT NULL,
	`additional_service_id` text NOT NULL,
	`default_quantity` real DEFAULT 1 NOT NULL,
	`is_selected_by_default` integer DEFAULT true NOT NULL,
	`display_order` integer DEFAULT 0 NOT NULL,
	`created_at` integer NOT NULL,
	`updated_at` integer NOT NULL,
	FOREIGN KEY (`template_id`) REFERENCES `service_templates`(`id`) ON UPDATE no action ON DELETE cascade,
	FOREIGN KEY (`additional_service_id`) REFERENCES `service_additional_catalog`(`id`) ON UPDATE no action ON DELETE cascade
);
--> statement-breakpoint
INSERT INTO `__new_service_template_additional_services` (`id`, `template_id`, `additional_service_id`, `default_quantity`, `is_selected_by_default`, `display_order`, `created_at`, `updated_at`)
SELECT CASE WHEN typeof(`id`) = 'integer' THEN (lower(hex(randomblob(4))) || '-' || lower(hex(randomblob(2))) || '-4' || substr(lower(hex(randomblob(2))), 2) || '-' || substr('89ab', 1 + (random() & 3), 1) || substr(lower(hex(randomblob(2))), 2) || '-' || lower(hex(randomblob(6)))) ELSE `id` END,
	COALESCE(`__new_template_id`, ''),
	COALESCE(`__new_additional_service_id`, ''),
	`default_quantity`,
	`is_selected_by_default`,
	`display_order`,
	COALESCE(`created_at`, CAST(strftime('%s', 'now') AS integer)),
	COALESCE(`updated_at`, `created_at`, CAST(strftime('%s', 'now') AS integer))
FROM `service_template_additional_services`;
--> statement-breakpoint
DROP TABLE `service_template_additional_services`;
--> statement-breakpoint
ALTER TABLE `__new_service_template_additional_services` RENAME TO `service_template_additional_services`;
--> statement-breakpoint
CREATE TABLE `__new_sessions` (
	`id` text PRIMARY KEY DEFAULT (lower(hex(randomblob(4))) || '-' || lower(hex(randomblob(2))) || '-4' || substr(lower(hex(randomblob(2))), 2) || '-' || substr('89ab', 1 + (random() & 3), 1) || substr(lower(hex(randomblob(2))), 2) || '-' || lower(hex(randomblob(6)))) NOT NULL,
	`profile_id` text NOT NULL,
	`session_name` text NOT NULL,
	`date` integer NOT NULL,
	`time` integer NOT NULL,
	`amount` text,
	`account_element_id` text,
	`billed_at` integer,
	`excluded_from_finances` integer DEFAULT false NOT NULL,
	`appointment_id` text,
	`template_choice` text DEFAULT 'untouched' NOT NULL,
	`selected_template_id` text,
	`selected_template_name` text,
	`created_at` integer NOT NULL,
	`updated_at` integer NOT NULL,
	FOREIGN KEY (`profile_id`) REFERENCES `profiles`(`id`) ON UPDATE no action ON DELETE cascade,
	FOREIGN KEY (`selected_template_id`) REFERENCES `service_templates`(`id`) ON UPDATE no action ON DELETE set null
);
--> statement-breakpoint
INSERT INTO `__new_sessions` (`id`, `profile_id`, `session_name`, `date`, `time`, `amount`, `account_element_id`, `billed_at`, `excluded_from_finances`, `appointment_id`, `template_choice`, `selected_template_id`, `selected_template_name`, `created_at`, `updated_at`)
SELECT CASE WHEN typeof(`id`) = 'integer' THEN (lower(hex(randomblob(4))) || '-' || lower(hex(randomblob(2))) || '-4' || substr(lower(hex(randomblob(2))), 2) || '-' || substr('89ab', 1 + (random() & 3), 1) || substr(lower(hex(randomblob(2))), 2) || '-' || lower(hex(randomblob(6)))) ELSE `id` END,
	`profile_id`,
	`session_name`,
	`date`,
	`time`,
	`amount`,
	`account_element_id`,
	`billed_at`,
	`excluded_from_finances`,
	`appointment_id`,
	`template_choice`,
	`__new_selected_template_id`,
	`selected_template_name`,
	COALESCE(`created_at`, CAST(strftime('%s', 'now') AS integer)),
	COALESCE(`updated_at`, `created_at`, CAST(strftime('%s', 'now') AS integer))
FROM `sessions`;
--> statement-breakpoint
DROP TABLE `sessions`;
--> statement-breakpoint
ALTER TABLE `__new_sessions` RENAME TO `sessions`;
--> statement-breakpoint
CREATE INDEX `sessions_profile_date_idx` ON `sessions` (`profile_id`, `date`);
--> statement-breakpoint
CREATE INDEX `sessions_account_element_idx` ON `sessions` (`account_element_id`);
--> statement-breakpoint
CREATE UNIQUE INDEX `sessions_appointment_id_unique` ON `sessions` (`appointment_id`);
--> statement-breakpoint
CREATE TABLE `__new_session_service_main` (
	`id` text PRIMARY KEY DEFAULT (lower(hex(randomblob(4))) || '-' || lower(hex(randomblob(2))) || '-4' || substr(lower(hex(randomblob(2))), 2) || '-' || substr('89ab', 1 + (random() & 3), 1) || substr(lower(hex(randomblob(2))), 2) || '-' || lower(hex(randomblob(6)))) NOT NULL,
	`session_id` text NOT NULL,
	`main_service_id` text,
	`title` text NOT NULL,
	`description` text,
	`unit_duration_minutes` integer DEFAULT 50 NOT NULL,
	`price_per_unit` integer NOT NULL,
	`units` real DEFAULT 1 NOT NULL,
	`source` text DEFAULT 'custom' NOT NULL,
	`source_code` text,
	`multiplier` real DEFAULT 1 NOT NULL,
	`reason` text,
	`tax_rate` real,
	`tax_paragraph` text,
	`builtin_category_key` text,
	`custom_category_id` text,
	`created_at` integer NOT NULL,
	`updated_at` integer NOT NULL,
	FOREIGN KEY (`session_id`) REFERENCES `sessions`(`id`) ON UPDATE no action ON DELETE cascade,
	FOREIGN KEY (`main_service_id`) REFERENCES `service_main_catalog`(`id`) ON UPDATE no action ON DELETE set null
);
--> statement-breakpoint
INSERT INTO `__new_session_service_main` (`id`, `session_id`, `main_service_id`, `title`, `description`, `unit_duration_minutes`, `price_per_unit`, `units`, `source`, `source_code`, `multiplier`, `reason`, `tax_rate`, `tax_paragraph`, `builtin_category_key`, `custom_category_id`, `created_at`, `updated_at`)
SELECT CASE WHEN typeof(`id`) = 'integer' THEN (lower(hex(randomblob(4))) || '-' || lower(hex(randomblob(2))) || '-4' || substr(lower(hex(randomblob(2))), 2) || '-' || substr('89ab', 1 + (random() & 3), 1) || substr(lower(hex(randomblob(2))), 2) || '-' || lower(hex(randomblob(6)))) ELSE `id` END,
	`session_id`,
	`__new_main_service_id`,
	`title`,
	`description`,
	`unit_duration_minutes`,
	`price_per_unit`,
	`units`,
	`source`,
	`source_code`,
	`multiplier`,
	`reason`,
	`tax_rate`,
	`tax_paragraph`,
	`builtin_category_key`,
	`custom_category_id`,
	COALESCE(`created_at`, CAST(strftime('%s', 'now') AS integer)),
	COALESCE(`updated_at`, `created_at`, CAST(strftime('%s', 'now') AS integer))
FROM `session_service_main`;
--> statement-breakpoint
DROP TABLE `session_service_main`;
--> statement-breakpoint
ALTER TABLE `__new_session_service_main` RENAME TO `session_service_main`;
--> statement-breakpoint
CREATE UNIQUE INDEX `session_service_main_session_id_unique` ON `session_service_main` (`session_id`);
--> statement-breakpoint
CREATE TABLE `__new_session_service_additional` (
	`id` text PRIMARY KEY DEFAULT (lower(hex(randomblob(4))) || '-' || lower(hex(randomblob(2))) || '-4' || substr(lower(hex(randomblob(2))), 2) || '-' || substr('89ab', 1 + (random() & 3), 1) || substr(lower(hex(randomblob(2))), 2) || '-' || lower(hex(randomblob(6)))) NOT NULL,
	`session_id` text NOT NULL,
	`additional_service_id` text,
	`title` text NOT NULL,
	`description` text,
	`price` integer NOT NULL,
	`quantity` real DEFAULT 1 NOT NULL,
	`source` text DEFAULT 'custom' NOT NULL,
	`source_code` text,
	`multiplier` real DEFAULT 1 NOT NULL,
	`reason` text,
	`tax_rate` real,
	`tax_paragraph` text,
	`builtin_category_key` text,
	`custom_category_id` text,
	`display_order` integer DEFAULT 0 NOT NULL,
	`is_selected` integer DEFAULT true NOT NULL,
	`created_at` integer NOT NULL,
	`updated_at` integer NOT NULL,
	FOREIGN KEY (`session_id`) REFERENCES `sessions`(`id`) ON UPDATE no action ON DELETE cascade,
	FOREIGN KEY (`additional_service_id`) REFERENCES `service_additional_catalog`(`id`) ON UPDATE no action ON DELETE set null
);
--> statement-breakpoint
INSERT INTO `__new_session_service_additional` (`id`, `session_id`, `additional_service_id`, `title`, `description`, `price`, `quantity`, `source`, `source_code`, `multiplier`, `reason`, `tax_rate`, `tax_paragraph`, `builtin_category_key`, `custom_category_id`, `display_order`, `is_selected`, `created_at`, `updated_at`)
SELECT CASE WHEN typeof(`id`) = 'integer' THEN (lower(hex(randomblob(4))) || '-' || lower(hex(randomblob(2))) || '-4' || substr(lower(hex(randomblob(2))), 2) || '-' || substr('89ab', 1 + (random() & 3), 1) || substr(lower(hex(randomblob(2))), 2) || '-' || lower(hex(randomblob(6)))) ELSE `id` END,
	`session_id`,
	`__new_additional_service_id`,
	`title`,
	`description`,
	`price`,
	`quantity`,
	`source`,
	`source_code`,
	`multiplier`,
	`reason`,
	`tax_rate`,
	`tax_paragraph`,
	`builtin_category_key`,
	`custom_category_id`,
	`display_order`,
	`is_selected`,
	COALESCE(`created_at`, CAST(strftime('%s', 'now') AS integer)),
	COALESCE(`updated_at`, `created_at`, CAST(strftime('%s', 'now') AS integer))
FROM `session_service_additional`;
--> statement-breakpoint
DROP TABLE `session_service_additional`;
--> statement-breakpoint
ALTER TABLE `__new_session_service_additional` RENAME TO `session_service_additional`;
--> statement-breakpoint
CREATE TABLE `__new_session_coverage_provider` (
	`id` text PRIMARY KEY DEFAULT (lower(hex(randomblob(4))) || '-' || lower(hex(randomblob(2))) || '-4' || substr(lower(hex(randomblob(2))), 2) || '-' || substr('89ab', 1 + (random() & 3), 1) || substr(lower(hex(randomblob(2))), 2) || '-' || lower(hex(randomblob(6)))) NOT NULL,
	`session_id` text NOT NULL,
	`coverage_provider_id` text NOT NULL,
	`use_session_count` real DEFAULT 1 NOT NULL,
	`created_at` integer NOT NULL,
	`updated_at` integer NOT NULL,
	FOREIGN KEY (`session_id`) REFERENCES `sessions`(`id`) ON UPDATE no action ON DELETE cascade,
	FOREIGN KEY (`coverage_provider_id`) REFERENCES `coverage_provider`(`id`) ON UPDATE no action ON DELETE cascade
);
--> statement-breakpoint
INSERT INTO `__new_session_coverage_provider` (`id`, `session_id`, `coverage_provider_id`, `use_session_count`, `created_at`, `updated_at`)
SELECT CASE WHEN typeof(`id`) = 'integer' THEN (lower(hex(randomblob(4))) || '-' || lower(hex(randomblob(2))) || '-4' || substr(lower(hex(randomblob(2))), 2) || '-' || substr('89ab', 1 + (random() & 3), 1) || substr(lower(hex(randomblob(2))), 2) || '-' || lower(hex(randomblob(6)))) ELSE `id` END,
	`session_id`,
	`coverage_provider_id`,
	`use_session_count`,
	COALESCE(`created_at`, CAST(strftime('%s', 'now') AS integer)),
	COALESCE(`updated_at`, `created_at`, CAST(strftime('%s', 'now') AS integer))
FROM `session_coverage_provider`;
--> statement-breakpoint
DROP TABLE `session_coverage_provider`;
--> statement-breakpoint
ALTER TABLE `__new_session_coverage_provider` RENAME TO `session_coverage_provider`;
--> statement-breakpoint
CREATE TABLE `__new_session_goals` (
	`id` text PRIMARY KEY DEFAULT (lower(hex(randomblob(4))) || '-' || lower(hex(randomblob(2))) || '-4' || substr(lower(hex(randomblob(2))), 2) || '-' || substr('89ab', 1 + (random() & 3), 1) || substr(lower(hex(randomblob(2))), 2) || '-' || lower(hex(randomblob(6)))) NOT NULL,
	`session_id` text NOT NULL,
	`goal_id` text NOT NULL,
	`marked_achieved_in_session` integer DEFAULT false NOT NULL,
	`created_at` integer NOT NULL,
	`updated_at` integer NOT NULL,
	FOREIGN KEY (`session_id`) REFERENCES `sessions`(`id`) ON UPDATE no action ON DELETE cascade,
	FOREIGN KEY (`goal_id`) REFERENCES `profile_goals`(`id`) ON UPDATE no action ON DELETE cascade
);
--> statement-breakpoint
INSERT INTO `__new_session_goals` (`id`, `session_id`, `goal_id`, `marked_achieved_in_session`, `created_at`, `updated_at`)
SELECT CASE WHEN typeof(`id`) = 'integer' THEN (lower(hex(randomblob(4))) || '-' || lower(hex(randomblob(2))) || '-4' || substr(lower(hex(randomblob(2))), 2) || '-' || substr('89ab', 1 + (random() & 3), 1) || substr(lower(hex(randomblob(2))), 2) || '-' || lower(hex(randomblob(6)))) ELSE `id` END,
	`session_id`,
	`goal_id`,
	`marked_achieved_in_session`,
	COALESCE(`created_at`, CAST(strftime('%s', 'now') AS integer)),
	COALESCE(`updated_at`, `created_at`, CAST(strftime('%s', 'now') AS integer))
FROM `session_goals`;
--> statement-breakpoint
DROP TABLE `session_goals`;
--> statement-breakpoint
ALTER TABLE `__new_session_goals` RENAME TO `session_goals`;
--> statement-breakpoint
CREATE TABLE `__new_session_events` (
	`id` text PRIMARY KEY DEFAULT (lower(hex(randomblob(4))) || '-' || lower(hex(randomblob(2))) || '-4' || substr(lower(hex(randomblob(2))), 2) || '-' || substr('89ab', 1 + (random() & 3), 1) || substr(lower(hex(randomblob(2))), 2) || '-' || lower(hex(randomblob(6)))) NOT NULL,
	`session_id` text NOT NULL,
	`event_id` text NOT NULL,
	`created_at` integer NOT NULL,
	`updated_at` integer NOT NULL,
	FOREIGN KEY (`session_id`) REFERENCES `sessions`(`id`) ON UPDATE no action ON DELETE cascade,
	FOREIGN KEY (`event_id`) REFERENCES `profile_events`(`id`) ON UPDATE no action ON DELETE cascade
);
--> statement-breakpoint
INSERT INTO `__new_session_events` (`id`, `session_id`, `event_id`, `created_at`, `updated_at`)
SELECT CASE WHEN typeof(`id`) = 'integer' THEN (lower(hex(randomblob(4))) || '-' || lower(hex(randomblob(2))) || '-4' || substr(lower(hex(randomblob(2))), 2) || '-' || substr('89ab', 1 + (random() & 3), 1) || substr(lower(hex(randomblob(2))), 2) || '-' || lower(hex(randomblob(6)))) ELSE `id` END,
	`session_id`,
	`event_id`,
	COALESCE(`created_at`, CAST(strftime('%s', 'now') AS integer)),
	COALESCE(`updated_at`, `created_at`, CAST(strftime('%s', 'now') AS integer))
FROM `session_events`;
--> statement-breakpoint
DROP TABLE `session_events`;
--> statement-breakpoint
ALTER TABLE `__new_session_events` RENAME TO `session_events`;
--> statement-breakpoint
CREATE TABLE `__new_session_metric_values` (
	`id` text PRIMARY KEY DEFAULT (lower(hex(randomblob(4))) || '-' || lower(hex(randomblob(2))) || '-4' || substr(lower(hex(randomblob(2))), 2) || '-' || substr('89ab', 1 + (random() & 3), 1) || substr(lower(hex(randomblob(2))), 2) || '-' || lower(hex(randomblob(6)))) NOT NULL,
	`session_id` text NOT NULL,
	`metric_id` text NOT NULL,
	`value` integer DEFAULT 0 NOT NULL,
	`created_at` integer NOT NULL,
	`updated_at` integer NOT NULL,
	FOREIGN KEY (`session_id`) REFERENCES `sessions`(`id`) ON UPDATE no action ON DELETE cascade,
	FOREIGN KEY (`metric_id`) REFERENCES `profile_metrics`(`id`) ON UPDATE no action ON DELETE cascade
);
--> statement-breakpoint
INSERT INTO `__new_session_metric_values` (`id`, `session_id`, `metric_id`, `value`, `created_at`, `updated_at`)
SELECT CASE WHEN typeof(`id`) = 'integer' THEN (lower(hex(randomblob(4))) || '-' || lower(hex(randomblob(2))) || '-4' || substr(lower(hex(randomblob(2))), 2) || '-' || substr('89ab', 1 + (random() & 3), 1) || substr(lower(hex(randomblob(2))), 2) || '-' || lower(hex(randomblob(6)))) ELSE `id` END,
	`session_id`,
	`metric_id`,
	`value`,
	COALESCE(`created_at`, CAST(strftime('%s', 'now') AS integer)),
	COALESCE(`updated_at`, `created_at`, CAST(strftime('%s', 'now') AS integer))
FROM `session_metric_values`;
--> statement-breakpoint
DROP TABLE `session_metric_values`;
--> statement-breakpoint
ALTER TABLE `__new_session_metric_values` RENAME TO `session_metric_values`;
--> statement-breakpoint
CREATE UNIQUE INDEX `session_metric_values_unique_idx` ON `session_metric_values` (`session_id`, `metric_id`);
--> statement-breakpoint
CREATE TABLE `__new_calendar_appointments` (
	`id` text PRIMARY KEY DEFAULT (lower(hex(randomblob(4))) || '-' || lower(hex(randomblob(2))) || '-4' || substr(lower(hex(randomblob(2))), 2) || '-' || substr('89ab', 1 + (random() & 3), 1) || substr(lower(hex(randomblob(2))), 2) || '-' || lower(hex(randomblob(6)))) NOT NULL,
	`subject` text NOT NULL,
	`start_time` integer NOT NULL,
	`end_time` integer NOT NULL,
	`is_all_day` integer DEFAULT false NOT NULL,
	`notes` text,
	`color` text DEFAULT '#2196F3' NOT NULL,
	`profile_id` text,
	`created_at` integer NOT NULL,
	`updated_at` integer NOT NULL,
	`time_zone` text DEFAULT 'Europe/Berlin' NOT NULL,
	`recurrence_rule` text,
	`recurrence_id` text,
	`original_appointment_id` text,
	`recurrence_exceptions` text,
	`appointment_type` text DEFAULT 'regular' NOT NULL,
	`is_example` integer DEFAULT false NOT NULL,
	`session_id` text,
	FOREIGN KEY (`profile_id`) REFERENCES `profiles`(`id`) ON UPDATE no action ON DELETE set null,
	FOREIGN KEY (`original_appointment_id`) REFERENCES `calendar_appointments`(`id`) ON UPDATE no action ON DELETE cascade,
	FOREIGN KEY (`session_id`) REFERENCES `sessions`(`id`) ON UPDATE no action ON DELETE set null
);
--> statement-breakpoint
INSERT INTO `__new_calendar_appointments` (`id`, `subject`, `start_time`, `end_time`, `is_all_day`, `notes`, `color`, `profile_id`, `created_at`, `updated_at`, `time_zone`, `recurrence_rule`, `recurrence_id`, `original_appointment_id`, `recurrence_exceptions`, `appointment_type`, `is_example`, `session_id`)
SELECT CASE WHEN typeof(`id`) = 'integer' THEN (lower(hex(randomblob(4))) || '-' || lower(hex(randomblob(2))) || '-4' || substr(lower(hex(randomblob(2))), 2) || '-' || substr('89ab', 1 + (random() & 3), 1) || substr(lower(hex(randomblob(2))), 2) || '-' || lower(hex(randomblob(6)))) ELSE `id` END,
	`subject`,
	`start_time`,
	`end_time`,
	`is_all_day`,
	`notes`,
	`color`,
	`profile_id`,
	COALESCE(`created_at`, CAST(strftime('%s', 'now') AS integer)),
	COALESCE(`updated_at`, `created_at`, CAST(strftime('%s', 'now') AS integer)),
	`time_zone`,
	`recurrence_rule`,
	`recurrence_id`,
	`original_appointment_id`,
	`recurrence_exceptions`,
	`appointment_type`,
	`is_example`,
	`session_id`
FROM `calendar_appointments`;
--> statement-breakpoint
DROP TABLE `calendar_appointments`;
--> statement-breakpoint
ALTER TABLE `__new_calendar_appointments` RENAME TO `calendar_appointments`;
--> statement-breakpoint
CREATE INDEX `calendar_appointments_start_end_idx` ON `calendar_appointments` (`start_time`, `end_time`);
--> statement-breakpoint
CREATE INDEX `calendar_appointments_profile_idx` ON `calendar_appointments` (`profile_id`);
--> statement-breakpoint
CREATE INDEX `calendar_appointments_recurrence_id_idx` ON `calendar_appointments` (`recurrence_id`);
--> statement-breakpoint
CREATE UNIQUE INDEX `calendar_appointments_session_id_unique` ON `calendar_appointments` (`session_id`);
--> statement-breakpoint
CREATE TABLE `__new_account_element_categories` (
	`id` text PRIMARY KEY DEFAULT (lower(hex(randomblob(4))) || '-' || lower(hex(randomblob(2))) || '-4' || substr(lower(hex(randomblob(2))), 2) || '-' || substr('89ab', 1 + (random() & 3), 1) || substr(lower(hex(randomblob(2))), 2) || '-' || lower(hex(randomblob(6)))) NOT NULL,
	`billing_account_id` text NOT NULL,
	`direction` text NOT NULL,
	`builtin_key` text,
	`name` text,
	`user_code` text,
	`is_archived` integer DEFAULT false NOT NULL,
	`is_example` integer DEFAULT false NOT NULL,
	`created_at` integer NOT NULL,
	`updated_at` integer NOT NULL,
	FOREIGN KEY (`billing_account_id`) REFERENCES `billing_accounts`(`id`) ON UPDATE no action ON DELETE cascade
);
--> statement-breakpoint
INSERT INTO `__new_account_element_categories` (`id`, `billing_account_id`, `direction`, `builtin_key`, `name`, `user_code`, `is_archived`, `is_example`, `created_at`, `updated_at`)
SELECT CASE WHEN typeof(`id`) = 'integer' THEN (lower(hex(randomblob(4))) || '-' || lower(hex(randomblob(2))) || '-4' || substr(lower(hex(randomblob(2))), 2) || '-' || substr('89ab', 1 + (random() & 3), 1) || substr(lower(hex(randomblob(2))), 2) || '-' || lower(hex(randomblob(6)))) ELSE `id` END,
	`billing_account_id`,
	`direction`,
	`builtin_key`,
	`name`,
	`user_code`,
	`is_archived`,
	`is_example`,
	COALESCE(`created_at`, CAST(strftime('%s', 'now') AS integer)),
	COALESCE(`updated_at`, `created_at`, CAST(strftime('%s', 'now') AS integer))
FROM `account_element_categories`;
--> statement-breakpoint
DROP TABLE `account_element_categories`;
--> statement-breakpoint
ALTER TABLE `__new_account_element_categories` RENAME TO `account_element_categories`;
--> statement-breakpoint
CREATE UNIQUE INDEX `account_element_categories_builtin_idx` ON `account_element_categories` (`billing_account_id`, `builtin_key`);
--> statement-breakpoint
CREATE INDEX `account_element_categories_account_idx` ON `account_element_categories` (`billing_account_id`, `direction`);
--> statement-breakpoint
CREATE TABLE `__new_account_elements` (
	`id` text PRIMARY KEY DEFAULT (lower(hex(randomblob(4))) || '-' || lower(hex(randomblob(2))) || '-4' || substr(lower(hex(randomblob(2))), 2) || '-' || substr('89ab', 1 + (random() & 3), 1) || substr(lower(hex(randomblob(2))), 2) || '-' || lower(hex(randomblob(6)))) NOT NULL,
	`bill_code` text NOT NULL,
	`billing_account_id` text NOT NULL,
	`referenced_account_element_id` text,
	`notes` text,
	`is_finalized` integer DEFAULT false NOT NULL,
	`direction` text NOT NULL,
	`paid_status` text NOT NULL,
	`payment_method` text NOT NULL,
	`paid_at` integer,
	`due_date` integer,
	`source_party_id` text NOT NULL,
	`beneficiary_party_id` text NOT NULL,
	`invoice_preset_id` text,
	`counterparty_reference_number` text,
	`is_example` integer DEFAULT false NOT NULL,
	`created_at` integer NOT NULL,
	`updated_at` integer NOT NULL,
	FOREIGN KEY (`billing_account_id`) REFERENCES `billing_accounts`(`id`) ON UPDATE no action ON DELETE no action
);
--> statement-breakpoint
INSERT INTO `__new_account_elements` (`id`, `bill_code`, `billing_account_id`, `referenced_account_element_id`, `notes`, `is_finalized`, `direction`, `paid_status`, `payment_method`, `paid_at`, `due_date`, `source_party_id`, `beneficiary_party_id`, `invoice_preset_id`, `counterparty_reference_number`, `is_example`, `created_at`, `updated_at`)
SELECT CASE WHEN typeof(`id`) = 'integer' THEN (lower(hex(randomblob(4))) || '-' || lower(hex(randomblob(2))) || '-4' || substr(lower(hex(randomblob(2))), 2) || '-' || substr('89ab', 1 + (random() & 3), 1) || substr(lower(hex(randomblob(2))), 2) || '-' || lower(hex(randomblob(6)))) ELSE `id` END,
	`bill_code`,
	`billing_account_id`,
	`referenced_account_element_id`,
	`notes`,
	`is_finalized`,
	`direction`,
	`paid_status`,
	`payment_method`,
	`paid_at`,
	`due_date`,
	`source_party_id`,
	`beneficiary_party_id`,
	`__new_invoice_preset_id`,
	`counterparty_reference_number`,
	`is_example`,
	COALESCE(`created_at`, CAST(strftime('%s', 'now') AS integer)),
	COALESCE(`updated_at`, `created_at`, CAST(strftime('%s', 'now') AS integer))
FROM `account_elements`;
--> statement-breakpoint
DROP TABLE `account_elements`;
--> statement-breakpoint
ALTER TABLE `__new_account_elements` RENAME TO `account_elements`;
--> statement-breakpoint
CREATE INDEX `account_elements_billing_account_idx` ON `account_elements` (`billing_account_id`, `created_at`);
--> statement-breakpoint
CREATE INDEX `account_elements_direction_idx` ON `account_elements` (`direction`);
--> statement-breakpoint
CREATE TABLE `__new_account_element_parties` (
	`id` text PRIMARY KEY DEFAULT (lower(hex(randomblob(4))) || '-' || lower(hex(randomblob(2))) || '-4' || substr(lower(hex(randomblob(2))), 2) || '-' || substr('89ab', 1 + (random() & 3), 1) || substr(lower(hex(randomblob(2))), 2) || '-' || lower(hex(randomblob(6)))) NOT NULL,
	`account_element_id` text NOT NULL,
	`role` text NOT NULL,
	`party_id` text NOT NULL,
	`name` text,
	`address_line_1` text,
	`address_line_2` text,
	`email` text,
	`invoice_recipient_name` text,
	`invoice_recipient_address` text,
	`type` text NOT NULL,
	`created_at` integer NOT NULL,
	`updated_at` integer NOT NULL,
	FOREIGN KEY (`account_element_id`) REFERENCES `account_elements`(`id`) ON UPDATE no action ON DELETE cascade
);
--> statement-breakpoint
INSERT INTO `__new_account_element_parties` (`id`, `account_element_id`, `role`, `party_id`, `name`, `address_line_1`, `address_line_2`, `email`, `invoice_recipient_name`, `invoice_recipient_address`, `type`, `created_at`, `updated_at`)
SELECT CASE WHEN typeof(`id`) = 'integer' THEN (lower(hex(randomblob(4))) || '-' || lower(hex(randomblob(2))) || '-4' || substr(lower(hex(randomblob(2))), 2) || '-' || substr('89ab', 1 + (random() & 3), 1) || substr(lower(hex(randomblob(2))), 2) || '-' || lower(hex(randomblob(6)))) ELSE `id` END,
	`account_element_id`,
	`role`,
	`party_id`,
	`name`,
	`address_line_1`,
	`address_line_2`,
	`email`,
	`invoice_recipient_name`,
	`invoice_recipient_address`,
	`type`,
	COALESCE(`created_at`, CAST(strftime('%s', 'now') AS integer)),
	COALESCE(`updated_at`, `created_at`, CAST(strftime('%s', 'now') AS integer))
FROM `account_element_parties`;
--> statement-breakpoint
DROP TABLE `account_element_parties`;
--> statement-breakpoint
ALTER TABLE `__new_account_element_parties` RENAME TO `account_element_parties`;
--> statement-breakpoint
CREATE TABLE `__new_account_element_services` (
	`id` text PRIMARY KEY DEFAULT (lower(hex(randomblob(4))) || '-' || lower(hex(randomblob(2))) || '-4' || substr(lower(hex(randomblob(2))), 2) || '-' || substr('89ab', 1 + (random() & 3), 1) || substr(lower(hex(randomblob(2))), 2) || '-' || lower(hex(randomblob(6)))) NOT NULL,
	`account_element_id` text NOT NULL,
	`service_id` text NOT NULL,
	`service_name` text NOT NULL,
	`cost` real NOT NULL,
	`amount` real NOT NULL,
	`is_additional` integer DEFAULT false NOT NULL,
	`session_id` text,
	`tax_rate` real DEFAULT 0 NOT NULL,
	`tax_paragraph` text,
	`source` text DEFAULT 'custom' NOT NULL,
	`source_code` text,
	`multiplier` real DEFAULT 1 NOT NULL,
	`reason` text,
	`unit_duration_minutes` integer,
	`builtin_category_key` text,
	`custom_category_id` text,
	`created_at` integer NOT NULL,
	`updated_at` integer NOT NULL,
	FOREIGN KEY (`account_element_id`) REFERENCES `account_elements`(`id`) ON UPDATE no action ON DELETE cascade,
	FOREIGN KEY (`custom_category_id`) REFERENCES `account_element_categories`(`id`) ON UPDATE no action ON DELETE set null
);
--> statement-breakpoint
INSERT INTO `__new_account_element_services` (`id`, `account_element_id`, `service_id`, `service_name`, `cost`, `amount`, `is_additional`, `session_id`, `tax_rate`, `tax_paragraph`, `source`, `source_code`, `multiplier`, `reason`, `unit_duration_minutes`, `builtin_category_key`, `custom_category_id`, `created_at`, `updated_at`)
SELECT CASE WHEN typeof(`id`) = 'integer' THEN (lower(hex(randomblob(4))) || '-' || lower(hex(randomblob(2))) || '-4' || substr(lower(hex(randomblob(2))), 2) || '-' || substr('89ab', 1 + (random() & 3), 1) || substr(lower(hex(randomblob(2))), 2) || '-' || lower(hex(randomblob(6)))) ELSE `id` END,
	`account_element_id`,
	COALESCE(`__new_service_id`, ''),
	`service_name`,
	`cost`,
	`amount`,
	`is_additional`,
	`session_id`,
	`tax_rate`,
	`tax_paragraph`,
	`source`,
	`source_code`,
	`multiplier`,
	`reason`,
	`unit_duration_minutes`,
	`builtin_category_key`,
	`custom_category_id`,
	COALESCE(`created_at`, CAST(strftime('%s', 'now') AS integer)),
	COALESCE(`updated_at`, `created_at`, CAST(strftime('%s', 'now') AS integer))
FROM `account_element_services`;
--> statement-breakpoint
DROP TABLE `account_element_services`;
--> statement-breakpoint
ALTER TABLE `__new_account_element_services` RENAME TO `account_element_services`;
--> statement-breakpoint
CREATE INDEX `account_element_services_element_idx` ON `account_element_services` (`account_element_id`);
--> statement-breakpoint
CREATE TABLE `__new_account_element_preset_snapshots` (
	`id` text PRIMARY KEY DEFAULT (lower(hex(randomblob(4))) || '-' || lower(hex(randomblob(2))) || '-4' || substr(lower(hex(randomblob(2))), 2) || '-' || substr('89ab', 1 + (random() & 3), 1) || substr(lower(hex(randomblob(2))), 2) || '-' || lower(hex(randomblob(6)))) NOT NULL,
	`account_element_id` text NOT NULL,
	`preset_id` text NOT NULL,
	`preset_category` text NOT NULL,
	`display_name` text NOT NULL,
	`data` text,
	`created_at` integer NOT NULL,
	`updated_at` integer NOT NULL,
	FOREIGN KEY (`account_element_id`) REFERENCES `account_elements`(`id`) ON UPDATE no action ON DELETE cascade
);
--> statement-breakpoint
INSERT INTO `__new_account_element_preset_snapshots` (`id`, `account_element_id`, `preset_id`, `preset_category`, `display_name`, `data`, `created_at`, `updated_at`)
SELECT CASE WHEN typeof(`id`) = 'integer' THEN (lower(hex(randomblob(4))) || '-' || lower(hex(randomblob(2))) || '-4' || substr(lower(hex(randomblob(2))), 2) || '-' || substr('89ab', 1 + (random() & 3), 1) || substr(lower(hex(randomblob(2))), 2) || '-' || lower(hex(randomblob(6)))) ELSE `id` END,
	`account_element_id`,
	COALESCE(`__new_preset_id`, ''),
	`preset_category`,
	`display_name`,
	`data`,
	COALESCE(`created_at`, CAST(strftime('%s', 'now') AS integer)),
	COALESCE(`updated_at`, `created_at`, CAST(strftime('%s', 'now') AS integer))
FROM `account_element_preset_snapshots`;
--> statement-breakpoint
DROP TABLE `account_element_preset_snapshots`;
--> statement-breakpoint
ALTER TABLE `__new_account_element_preset_snapshots` RENAME TO `account_element_preset_snapshots`;
--> statement-breakpoint
CREATE TABLE `__new_account_element_events` (
	`id` text PRIMARY KEY DEFAULT (lower(hex(randomblob(4))) || '-' || lower(hex(randomblob(2))) || '-4' || substr(lower(hex(randomblob(2))), 2) || '-' || substr('89ab', 1 + (random() & 3), 1) || substr(lower(hex(randomblob(2))), 2) || '-' || lower(hex(randomblob(6)))) NOT NULL,
	`account_element_id` text NOT NULL,
	`user_id` text,
	`event_type` text NOT NULL,
	`fields_changed` text,
	`previous_values` text,
	`new_values` text,
	`occurred_at` integer NOT NULL,
	`created_at` integer NOT NULL,
	`updated_at` integer NOT NULL
);
--> statement-breakpoint
INSERT INTO `__new_account_element_events` (`id`, `account_element_id`, `user_id`, `event_type`, `fields_changed`, `previous_values`, `new_values`, `occurred_at`, `created_at`, `updated_at`)
SELECT CASE WHEN typeof(`id`) = 'integer' THEN (lower(hex(randomblob(4))) || '-' || lower(hex(randomblob(2))) || '-4' || substr(lower(hex(randomblob(2))), 2) || '-' || substr('89ab', 1 + (random() & 3), 1) || substr(lower(hex(randomblob(2))), 2) || '-' || lower(hex(randomblob(6)))) ELSE `id` END,
	`account_element_id`,
	`user_id`,
	`event_type`,
	`fields_changed`,
	`previous_values`,
	`new_values`,
	`occurred_at`,
	COALESCE(`created_at`, `occurred_at`),
	COALESCE(`updated_at`, `created_at`, `occurred_at`)
FROM `account_element_events`;
--> statement-breakpoint
DROP TABLE `account_element_events`;
--> statement-breakpoint
ALTER TABLE `__new_account_element_events` RENAME TO `account_element_events`;
--> statement-breakpoint
CREATE INDEX `account_element_events_element_idx` ON `account_element_events` (`account_element_id`, `occurred_at`);
--> statement-breakpoint
CREATE TABLE `__new_account_element_other_parties` (
	`id` text PRIMARY KEY DEFAULT (lower(hex(randomblob(4))) || '-' || lower(hex(randomblob(2))) || '-4' || substr(lower(hex(randomblob(2))), 2) || '-' || substr('89ab', 1 + (random() & 3), 1) || substr(lower(hex(randomblob(2))), 2) || '-' || lower(hex(randomblob(6)))) NOT NULL,
	`name` text NOT NULL,
	`address_line_1` text NOT NULL,
	`address_line_2` text NOT NULL,
	`email` text,
	`created_at` integer NOT NULL,
	`updated_at` integer NOT NULL
);
--> statement-breakpoint
INSERT INTO `__new_account_element_other_parties` (`id`, `name`, `address_line_1`, `address_line_2`, `email`, `created_at`, `updated_at`)
SELECT CASE WHEN typeof(`id`) = 'integer' THEN (lower(hex(randomblob(4))) || '-' || lower(hex(randomblob(2))) || '-4' || substr(lower(hex(randomblob(2))), 2) || '-' || substr('89ab', 1 + (random() & 3), 1) || substr(lower(hex(randomblob(2))), 2) || '-' || lower(hex(randomblob(6)))) ELSE `id` END,
	`name`,
	`address_line_1`,
	`address_line_2`,
	`email`,
	COALESCE(`created_at`, CAST(strftime('%s', 'now') AS integer)),
	COALESCE(`updated_at`, `created_at`, CAST(strftime('%s', 'now') AS integer))
FROM `account_element_other_parties`;
--> statement-breakpoint
DROP TABLE `account_element_other_parties`;
--> statement-breakpoint
ALTER TABLE `__new_account_element_other_parties` RENAME TO `account_element_other_parties`;
--> statement-breakpoint
CREATE TABLE `__new_export_templates` (
	`id` text PRIMARY KEY DEFAULT (lower(hex(randomblob(4))) || '-' || lower(hex(randomblob(2))) || '-4' || substr(lower(hex(randomblob(2))), 2) || '-' || substr('89ab', 1 + (random() & 3), 1) || substr(lower(hex(randomblob(2))), 2) || '-' || lower(hex(randomblob(6)))) NOT NULL,
	`category` text NOT NULL,
	`display_name` text NOT NULL,
	`source` text NOT NULL,
	`storage_ref` text NOT NULL,
	`is_default` integer DEFAULT false NOT NULL,
	`supports_vat` integer DEFAULT false NOT NULL,
	`created_at` integer NOT NULL,
	`updated_at` integer NOT NULL
);
--> statement-breakpoint
INSERT INTO `__new_export_templates` (`id`, `category`, `display_name`, `source`, `storage_ref`, `is_default`, `supports_vat`, `created_at`, `updated_at`)
SELECT CASE WHEN typeof(`id`) = 'integer' THEN (lower(hex(randomblob(4))) || '-' || lower(hex(randomblob(2))) || '-4' || substr(lower(hex(randomblob(2))), 2) || '-' || substr('89ab', 1 + (random() & 3), 1) || substr(lower(hex(randomblob(2))), 2) || '-' || lower(hex(randomblob(6)))) ELSE `id` END,
	`category`,
	`display_name`,
	`source`,
	`storage_ref`,
	`is_default`,
	`supports_vat`,
	COALESCE(`created_at`, CAST(strftime('%s', 'now') AS integer)),
	COALESCE(`updated_at`, `created_at`, CAST(strftime('%s', 'now') AS integer))
FROM `export_templates`;
--> statement-breakpoint
DROP TABLE `export_templates`;
--> statement-breakpoint
ALTER TABLE `__new_export_templates` RENAME TO `export_templates`;
--> statement-breakpoint
CREATE INDEX `export_templates_category_idx` ON `export_templates` (`category`);
--> statement-breakpoint
CREATE TABLE `__new_export_presets` (
	`id` text PRIMARY KEY DEFAULT (lower(hex(randomblob(4))) || '-' || lower(hex(randomblob(2))) || '-4' || substr(lower(hex(randomblob(2))), 2) || '-' || substr('89ab', 1 + (random() & 3), 1) || substr(lower(hex(randomblob(2))), 2) || '-' || lower(hex(randomblob(6)))) NOT NULL,
	`category` text NOT NULL,
	`display_name` text NOT NULL,
	`template_id` text NOT NULL,
	`is_built_in` integer DEFAULT false NOT NULL,
	`data` text,
	`created_at` integer NOT NULL,
	`updated_at` integer NOT NULL,
	FOREIGN KEY (`template_id`) REFERENCES `export_templates`(`id`) ON UPDATE no action ON DELETE no action
);
--> statement-breakpoint
INSERT INTO `__new_export_presets` (`id`, `category`, `display_name`, `template_id`, `is_built_in`, `data`, `created_at`, `updated_at`)
SELECT `__new_id`,
	`category`,
	`display_name`,
	`template_id`,
	`is_built_in`,
	`data`,
	COALESCE(`created_at`, CAST(strftime('%s', 'now') AS integer)),
	COALESCE(`updated_at`, `created_at`, CAST(strftime('%s', 'now') AS integer))
FROM `export_presets`;
--> statement-breakpoint
DROP TABLE `export_presets`;
--> statement-breakpoint
ALTER TABLE `__new_export_presets` RENAME TO `export_presets`;
--> statement-breakpoint
CREATE INDEX `export_presets_category_idx` ON `export_presets` (`category`);
--> statement-breakpoint
CREATE TABLE `__new_invoice_email_settings` (
	`id` text PRIMARY KEY DEFAULT (lower(hex(randomblob(4))) || '-' || lower(hex(randomblob(2))) || '-4' || substr(lower(hex(randomblob(2))), 2) || '-' || substr('89ab', 1 + (random() & 3), 1) || substr(lower(hex(randomblob(2))), 2) || '-' || lower(hex(randomblob(6)))) NOT NULL,
	`user_id` text NOT NULL,
	`email_password_mode` text DEFAULT 'ask' NOT NULL,
	`global_invoice_password` text,
	`email_subject_template` text,
	`email_body_template` text,
	`created_at` integer NOT NULL,
	`updated_at` integer NOT NULL,
	FOREIGN KEY (`user_id`) REFERENCES `users`(`id`) ON UPDATE no action ON DELETE cascade
);
--> statement-breakpoint
INSERT INTO `__new_invoice_email_settings` (`id`, `user_id`, `email_password_mode`, `global_invoice_password`, `email_subject_template`, `email_body_template`, `created_at`, `updated_at`)
SELECT CASE WHEN typeof(`id`) = 'integer' THEN (lower(hex(randomblob(4))) || '-' || lower(hex(randomblob(2))) || '-4' || substr(lower(hex(randomblob(2))), 2) || '-' || substr('89ab', 1 + (random() & 3), 1) || substr(lower(hex(randomblob(2))), 2) || '-' || lower(hex(randomblob(6)))) ELSE `id` END,
	`user_id`,
	`email_password_mode`,
	`global_invoice_password`,
	`email_subject_template`,
	`email_body_template`,
	COALESCE(`created_at`, CAST(strftime('%s', 'now') AS integer)),
	COALESCE(`updated_at`, `created_at`, CAST(strftime('%s', 'now') AS integer))
FROM `invoice_email_settings`;
--> statement-breakpoint
DROP TABLE `invoice_email_settings`;
--> statement-breakpoint
ALTER TABLE `__new_invoice_email_settings` RENAME TO `invoice_email_settings`;
--> statement-breakpoint
CREATE UNIQUE INDEX `invoice_email_settings_user_idx` ON `invoice_email_settings` (`user_id`);
--> statement-breakpoint
CREATE TABLE `__new_editor_templates` (
	`id` text PRIMARY KEY DEFAULT (lower(hex(randomblob(4))) || '-' || lower(hex(randomblob(2))) || '-4' || substr(lower(hex(randomblob(2))), 2) || '-' || substr('89ab', 1 + (random() & 3), 1) || substr(lower(hex(randomblob(2))), 2) || '-' || lower(hex(randomblob(6)))) NOT NULL,
	`user_id` text NOT NULL,
	`name` text NOT NULL,
	`template_type` text NOT NULL,
	`content_json` text DEFAULT '' NOT NULL,
	`is_default` integer DEFAULT false NOT NULL,
	`created_at` integer NOT NULL,
	`updated_at` integer NOT NULL,
	FOREIGN KEY (`user_id`) REFERENCES `users`(`id`) ON UPDATE no action ON DELETE cascade
);
--> statement-breakpoint
INSERT INTO `__new_editor_templates` (`id`, `user_id`, `name`, `template_type`, `content_json`, `is_default`, `created_at`, `updated_at`)
SELECT CASE WHEN typeof(`id`) = 'integer' THEN (lower(hex(randomblob(4))) || '-' || lower(hex(randomblob(2))) || '-4' || substr(lower(hex(randomblob(2))), 2) || '-' || substr('89ab', 1 + (random() & 3), 1) || substr(lower(hex(randomblob(2))), 2) || '-' || lower(hex(randomblob(6)))) ELSE `id` END,
	`user_id`,
	`name`,
	`template_type`,
	`content_json`,
	`is_default`,
	COALESCE(`created_at`, CAST(strftime('%s', 'now') AS integer)),
	COALESCE(`updated_at`, `created_at`, CAST(strftime('%s', 'now') AS integer))
FROM `editor_templates`;
--> statement-breakpoint
DROP TABLE `editor_templates`;
--> statement-breakpoint
ALTER TABLE `__new_editor_templates` RENAME TO `editor_templates`;
--> statement-breakpoint
CREATE UNIQUE INDEX `editor_templates_user_type_name_idx` ON `editor_templates` (`user_id`, `template_type`, `name`);
--> statement-breakpoint
CREATE TABLE `__new_editor_contents` (
	`id` text PRIMARY KEY DEFAULT (lower(hex(randomblob(4))) || '-' || lower(hex(randomblob(2))) || '-4' || substr(lower(hex(randomblob(2))), 2) || '-' || substr('89ab', 1 + (random() & 3), 1) || substr(lower(hex(randomblob(2))), 2) || '-' || lower(hex(randomblob(6)))) NOT NULL,
	`content_type` text NOT NULL,
	`entity_id` text NOT NULL,
	`content` text DEFAULT '' NOT NULL,
	`selected_template` text,
	`created_at` integer NOT NULL,
	`updated_at` integer NOT NULL
);
--> statement-breakpoint
INSERT INTO `__new_editor_contents` (`id`, `content_type`, `entity_id`, `content`, `selected_template`, `created_at`, `updated_at`)
SELECT CASE WHEN typeof(`id`) = 'integer' THEN (lower(hex(randomblob(4))) || '-' || lower(hex(randomblob(2))) || '-4' || substr(lower(hex(randomblob(2))), 2) || '-' || substr('89ab', 1 + (random() & 3), 1) || substr(lower(hex(randomblob(2))), 2) || '-' || lower(hex(randomblob(6)))) ELSE `id` END,
	`content_type`,
	`entity_id`,
	`content`,
	`selected_template`,
	COALESCE(`created_at`, CAST(strftime('%s', 'now') AS integer)),
	COALESCE(`updated_at`, `created_at`, CAST(strftime('%s', 'now') AS integer))
FROM `editor_contents`;
--> statement-breakpoint
DROP TABLE `editor_contents`;
--> statement-breakpoint
ALTER TABLE `__new_editor_contents` RENAME TO `editor_contents`;
--> statement-breakpoint
CREATE UNIQUE INDEX `editor_contents_type_entity_idx` ON `editor_contents` (`content_type`, `entity_id`);
--> statement-breakpoint
CREATE TABLE `__new_editor_content_versions` (
	`id` text PRIMARY KEY DEFAULT (lower(hex(randomblob(4))) || '-' || lower(hex(randomblob(2))) || '-4' || substr(lower(hex(randomblob(2))), 2) || '-' || substr('89ab', 1 + (random() & 3), 1) || substr(lower(hex(randomblob(2))), 2) || '-' || lower(hex(randomblob(6)))) NOT NULL,
	`version_number` integer NOT NULL,
	`content_type` text NOT NULL,
	`entity_id` text NOT NULL,
	`content` text NOT NULL,
	`version_trigger` text NOT NULL,
	`word_count` integer DEFAULT 0 NOT NULL,
	`character_count` integer DEFAULT 0 NOT NULL,
	`created_at` integer NOT NULL,
	`updated_at` integer NOT NULL
);
--> statement-breakpoint
INSERT INTO `__new_editor_content_versions` (`id`, `version_number`, `content_type`, `entity_id`, `content`, `version_trigger`, `word_count`, `character_count`, `created_at`, `updated_at`)
SELECT CASE WHEN typeof(`id`) = 'integer' THEN (lower(hex(randomblob(4))) || '-' || lower(hex(randomblob(2))) || '-4' || substr(lower(hex(randomblob(2))), 2) || '-' || substr('89ab', 1 + (random() & 3), 1) || substr(lower(hex(randomblob(2))), 2) || '-' || lower(hex(randomblob(6)))) ELSE `id` END,
	`version_number`,
	`content_type`,
	`entity_id`,
	`content`,
	`version_trigger`,
	`word_count`,
	`character_count`,
	COALESCE(`created_at`, CAST(strftime('%s', 'now') AS integer)),
	COALESCE(`created_at`, CAST(strftime('%s', 'now') AS integer))
FROM `editor_content_versions`;
--> statement-breakpoint
DROP TABLE `editor_content_versions`;
--> statement-breakpoint
ALTER TABLE `__new_editor_content_versions` RENAME TO `editor_content_versions`;
--> statement-breakpoint
CREATE INDEX `editor_content_versions_type_entity_idx` ON `editor_content_versions` (`content_type`, `entity_id`);
--> statement-breakpoint
CREATE TABLE `__new_files_metadata` (
	`id` text PRIMARY KEY DEFAULT (lower(hex(randomblob(4))) || '-' || lower(hex(randomblob(2))) || '-4' || substr(lower(hex(randomblob(2))), 2) || '-' || substr('89ab', 1 + (random() & 3), 1) || substr(lower(hex(randomblob(2))), 2) || '-' || lower(hex(randomblob(6)))) NOT NULL,
	`entity_type` text NOT NULL,
	`entity_id` text NOT NULL,
	`category` text NOT NULL,
	`relative_path` text NOT NULL,
	`display_name` text NOT NULL,
	`original_name` text NOT NULL,
	`mime_type` text NOT NULL,
	`size` integer NOT NULL,
	`sha256` text DEFAULT '' NOT NULL,
	`status` text DEFAULT 'active' NOT NULL,
	`created_at` integer NOT NULL,
	`updated_at` integer NOT NULL,
	`deleted_at` integer,
	`custom_data` text
);
--> statement-breakpoint
INSERT INTO `__new_files_metadata` (`id`, `entity_type`, `entity_id`, `category`, `relative_path`, `display_name`, `original_name`, `mime_type`, `size`, `sha256`, `status`, `created_at`, `updated_at`, `deleted_at`, `custom_data`)
SELECT CASE WHEN typeof(`id`) = 'integer' THEN (lower(hex(randomblob(4))) || '-' || lower(hex(randomblob(2))) || '-4' || substr(lower(hex(randomblob(2))), 2) || '-' || substr('89ab', 1 + (random() & 3), 1) || substr(lower(hex(randomblob(2))), 2) || '-' || lower(hex(randomblob(6)))) ELSE `id` END,
	`entity_type`,
	`entity_id`,
	`category`,
	`relative_path`,
	`display_name`,
	`original_name`,
	`mime_type`,
	`size`,
	`sha256`,
	`status`,
	COALESCE(`created_at`, CAST(strftime('%s', 'now') AS integer)),
	COALESCE(`updated_at`, `created_at`, CAST(strftime('%s', 'now') AS integer)),
	`deleted_at`,
	`custom_data`
FROM `files_metadata`;
--> statement-breakpoint
DROP TABLE `files_metadata`;
--> statement-breakpoint
ALTER TABLE `__new_files_metadata` RENAME TO `files_metadata`;
--> statement-breakpoint
CREATE INDEX `files_metadata_entity_idx` ON `files_metadata` (`entity_type`, `entity_id`);
--> statement-breakpoint
CREATE INDEX `files_metadata_status_idx` ON `files_metadata` (`status`);
--> statement-breakpoint
CREATE TABLE `__new_supervisions` (
	`id` text PRIMARY KEY DEFAULT (lower(hex(randomblob(4))) || '-' || lower(hex(randomblob(2))) || '-4' || substr(lower(hex(randomblob(2))), 2) || '-' || substr('89ab', 1 + (random() & 3), 1) || substr(lower(hex(randomblob(2))), 2) || '-' || lower(hex(randomblob(6)))) NOT NULL,
	`name` text NOT NULL,
	`supervisor` text NOT NULL,
	`date` integer NOT NULL,
	`unit_amount` real DEFAULT 1 NOT NULL,
	`is_group_supervision` integer DEFAULT false NOT NULL,
	`note` text,
	`is_example` integer DEFAULT false NOT NULL,
	`created_at` integer NOT NULL,
	`updated_at` integer NOT NULL
);
--> statement-breakpoint
INSERT INTO `__new_supervisions` (`id`, `name`, `supervisor`, `date`, `unit_amount`, `is_group_supervision`, `note`, `is_example`, `created_at`, `updated_at`)
SELECT CASE WHEN typeof(`id`) = 'integer' THEN (lower(hex(randomblob(4))) || '-' || lower(hex(randomblob(2))) || '-4' || substr(lower(hex(randomblob(2))), 2) || '-' || substr('89ab', 1 + (random() & 3), 1) || substr(lower(hex(randomblob(2))), 2) || '-' || lower(hex(randomblob(6)))) ELSE `id` END,
	`name`,
	`supervisor`,
	`date`,
	`unit_amount`,
	`is_group_supervision`,
	`note`,
	`is_example`,
	COALESCE(`created_at`, CAST(strftime('%s', 'now') AS integer)),
	COALESCE(`updated_at`, `created_at`, CAST(strftime('%s', 'now') AS integer))
FROM `supervisions`;
--> statement-breakpoint
DROP TABLE `supervisions`;
--> statement-breakpoint
ALTER TABLE `__new_supervisions` RENAME TO `supervisions`;
--> statement-breakpoint
CREATE INDEX `supervisions_date_idx` ON `supervisions` (`date`);
--> statement-breakpoint
CREATE INDEX `supervisions_supervisor_idx` ON `supervisions` (`supervisor`);
--> statement-breakpoint
CREATE TABLE `__new_supervision_group_members` (
	`id` text PRIMARY KEY DEFAULT (lower(hex(randomblob(4))) || '-' || lower(hex(randomblob(2))) || '-4' || substr(lower(hex(randomblob(2))), 2) || '-' || substr('89ab', 1 + (random() & 3), 1) || substr(lower(hex(randomblob(2))), 2) || '-' || lower(hex(randomblob(6)))) NOT NULL,
	`supervision_id` text NOT NULL,
	`name` text NOT NULL,
	`position` integer NOT NULL,
	`created_at` integer NOT NULL,
	`updated_at` integer NOT NULL,
	FOREIGN KEY (`supervision_id`) REFERENCES `supervisions`(`id`) ON UPDATE no action ON DELETE cascade
);
--> statement-breakpoint
INSERT INTO `__new_supervision_group_members` (`id`, `supervision_id`, `name`, `position`, `created_at`, `updated_at`)
SELECT CASE WHEN typeof(`id`) = 'integer' THEN (lower(hex(randomblob(4))) || '-' || lower(hex(randomblob(2))) || '-4' || substr(lower(hex(randomblob(2))), 2) || '-' || substr('89ab', 1 + (random() & 3), 1) || substr(lower(hex(randomblob(2))), 2) || '-' || lower(hex(randomblob(6)))) ELSE `id` END,
	`supervision_id`,
	`name`,
	`position`,
	COALESCE(`created_at`, CAST(strftime('%s', 'now') AS integer)),
	COALESCE(`updated_at`, `created_at`, CAST(strftime('%s', 'now') AS integer))
FROM `supervision_group_members`;
--> statement-breakpoint
DROP TABLE `supervision_group_members`;
--> statement-breakpoint
ALTER TABLE `__new_supervision_group_members` RENAME TO `supervision_group_members`;
--> statement-breakpoint
CREATE INDEX `supervision_group_members_supervision_idx` ON `supervision_group_members` (`supervision_id`);
--> statement-breakpoint
CREATE TABLE `__new_supervision_sessions` (
	`id` text PRIMARY KEY DEFAULT (lower(hex(randomblob(4))) || '-' || lower(hex(randomblob(2))) || '-4' || substr(lower(hex(randomblob(2))), 2) || '-' || substr('89ab', 1 + (random() & 3), 1) || substr(lower(hex(randomblob(2))), 2) || '-' || lower(hex(randomblob(6)))) NOT NULL,
	`supervision_id` text NOT NULL,
	`session_id` text NOT NULL,
	`created_at` integer NOT NULL,
	`updated_at` integer NOT NULL,
	FOREIGN KEY (`supervision_id`) REFERENCES `supervisions`(`id`) ON UPDATE no action ON DELETE cascade
);
--> statement-breakpoint
INSERT INTO `__new_supervision_sessions` (`id`, `supervision_id`, `session_id`, `created_at`, `updated_at`)
SELECT CASE WHEN typeof(`id`) = 'integer' THEN (lower(hex(randomblob(4))) || '-' || lower(hex(randomblob(2))) || '-4' || substr(lower(hex(randomblob(2))), 2) || '-' || substr('89ab', 1 + (random() & 3), 1) || substr(lower(hex(randomblob(2))), 2) || '-' || lower(hex(randomblob(6)))) ELSE `id` END,
	`supervision_id`,
	`session_id`,
	COALESCE(`created_at`, CAST(strftime('%s', 'now') AS integer)),
	COALESCE(`updated_at`, `created_at`, CAST(strftime('%s', 'now') AS integer))
FROM `supervision_sessions`;
--> statement-breakpoint
DROP TABLE `supervision_sessions`;
--> statement-breakpoint
ALTER TABLE `__new_supervision_sessions` RENAME TO `supervision_sessions`;
--> statement-breakpoint
CREATE UNIQUE INDEX `supervision_sessions_session_unique_idx` ON `supervision_sessions` (`session_id`);
--> statement-breakpoint
CREATE INDEX `supervision_sessions_supervision_idx` ON `supervision_sessions` (`supervision_id`);
--> statement-breakpoint
CREATE TABLE `__new_user_notes` (
	`id` text PRIMARY KEY DEFAULT (lower(hex(randomblob(4))) || '-' || lower(hex(randomblob(2))) || '-4' || substr(lower(hex(randomblob(2))), 2) || '-' || substr('89ab', 1 + (random() & 3), 1) || substr(lower(hex(randomblob(2))), 2) || '-' || lower(hex(randomblob(6)))) NOT NULL,
	`title` text NOT NULL,
	`description` text,
	`is_todo` integer DEFAULT false NOT NULL,
	`is_done` integer DEFAULT false NOT NULL,
	`due_date` integer,
	`completed_at` integer,
	`is_example` integer DEFAULT false NOT NULL,
	`created_at` integer NOT NULL,
	`updated_at` integer NOT NULL
);
--> statement-breakpoint
INSERT INTO `__new_user_notes` (`id`, `title`, `description`, `is_todo`, `is_done`, `due_date`, `completed_at`, `is_example`, `created_at`, `updated_at`)
SELECT CASE WHEN typeof(`id`) = 'integer' THEN (lower(hex(randomblob(4))) || '-' || lower(hex(randomblob(2))) || '-4' || substr(lower(hex(randomblob(2))), 2) || '-' || substr('89ab', 1 + (random() & 3), 1) || substr(lower(hex(randomblob(2))), 2) || '-' || lower(hex(randomblob(6)))) ELSE `id` END,
	`title`,
	`description`,
	`is_todo`,
	`is_done`,
	`due_date`,
	`completed_at`,
	`is_example`,
	COALESCE(`created_at`, CAST(strftime('%s', 'now') AS integer)),
	COALESCE(`updated_at`, `created_at`, CAST(strftime('%s', 'now') AS integer))
FROM `user_notes`;
--> statement-breakpoint
DROP TABLE `user_notes`;
--> statement-breakpoint
ALTER TABLE `__new_user_notes` RENAME TO `user_notes`;
--> statement-breakpoint
CREATE TABLE `__new_user_preferences` (
	`id` text PRIMARY KEY DEFAULT (lower(hex(randomblob(4))) || '-' || lower(hex(randomblob(2))) || '-4' || substr(lower(hex(randomblob(2))), 2) || '-' || substr('89ab', 1 + (random() & 3), 1) || substr(lower(hex(randomblob(2))), 2) || '-' || lower(hex(randomblob(6)))) NOT NULL,
	`user_id` text NOT NULL,
	`job_types` text,
	`primary_job_type` text,
	`tutorial_preference` text,
	`onboarding_completed_at` integer,
	`created_at` integer NOT NULL,
	`updated_at` integer NOT NULL,
	FOREIGN KEY (`user_id`) REFERENCES `users`(`id`) ON UPDATE no action ON DELETE cascade
);
--> statement-breakpoint
INSERT INTO `__new_user_preferences` (`id`, `user_id`, `job_types`, `primary_job_type`, `tutorial_preference`, `onboarding_completed_at`, `created_at`, `updated_at`)
SELECT CASE WHEN typeof(`id`) = 'integer' THEN (lower(hex(randomblob(4))) || '-' || lower(hex(randomblob(2))) || '-4' || substr(lower(hex(randomblob(2))), 2) || '-' || substr('89ab', 1 + (random() & 3), 1) || substr(lower(hex(randomblob(2))), 2) || '-' || lower(hex(randomblob(6)))) ELSE `id` END,
	`user_id`,
	`job_types`,
	`primary_job_type`,
	`tutorial_preference`,
	`onboarding_completed_at`,
	COALESCE(`created_at`, CAST(strftime('%s', 'now') AS integer)),
	COALESCE(`updated_at`, `created_at`, CAST(strftime('%s', 'now') AS integer))
FROM `user_preferences`;
--> statement-breakpoint
DROP TABLE `user_preferences`;
--> statement-breakpoint
ALTER TABLE `__new_user_preferences` RENAME TO `user_preferences`;
--> statement-breakpoint
CREATE UNIQUE INDEX `user_preferences_user_idx` ON `user_preferences` (`user_id`);
--> statement-breakpoint
CREATE TABLE `__new_user_visual_settings` (
	`id` text PRIMARY KEY DEFAULT (lower(hex(randomblob(4))) || '-' || lower(hex(randomblob(2))) || '-4' || substr(lower(hex(randomblob(2))), 2) || '-' || substr('89ab', 1 + (random() & 3), 1) || substr(lower(hex(randomblob(2))), 2) || '-' || lower(hex(randomblob(6)))) NOT NULL,
	`user_id` text NOT NULL,
	`dark_mode_active` integer DEFAULT false NOT NULL,
	`use_fallback_font` integer DEFAULT false NOT NULL,
	`locale_code` text DEFAULT 'en' NOT NULL,
	`zoom_level` text DEFAULT 'default' NOT NULL,
	`created_at` integer NOT NULL,
	`updated_at` integer NOT NULL,
	FOREIGN KEY (`user_id`) REFERENCES `users`(`id`) ON UPDATE no action ON DELETE cascade
);
--> statement-breakpoint
INSERT INTO `__new_user_visual_settings` (`id`, `user_id`, `dark_mode_active`, `use_fallback_font`, `locale_code`, `zoom_level`, `created_at`, `updated_at`)
SELECT CASE WHEN typeof(`id`) = 'integer' THEN (lower(hex(randomblob(4))) || '-' || lower(hex(randomblob(2))) || '-4' || substr(lower(hex(randomblob(2))), 2) || '-' || substr('89ab', 1 + (random() & 3), 1) || substr(lower(hex(randomblob(2))), 2) || '-' || lower(hex(randomblob(6)))) ELSE `id` END,
	`user_id`,
	`dark_mode_active`,
	`use_fallback_font`,
	`locale_code`,
	`zoom_level`,
	COALESCE(`created_at`, CAST(strftime('%s', 'now') AS integer)),
	COALESCE(`updated_at`, `created_at`, CAST(strftime('%s', 'now') AS integer))
FROM `user_visual_settings`;
--> statement-breakpoint
DROP TABLE `user_visual_settings`;
--> statement-breakpoint
ALTER TABLE `__new_user_visual_settings` RENAME TO `user_visual_settings`;
--> statement-breakpoint
CREATE UNIQUE INDEX `user_visual_settings_user_idx` ON `user_visual_settings` (`user_id`);
--> statement-breakpoint
CREATE TABLE `__new_user_autofill_suggestions` (
	`id` text PRIMARY KEY DEFAULT (lower(hex(randomblob(4))) || '-' || lower(hex(randomblob(2))) || '-4' || substr(lower(hex(randomblob(2))), 2) || '-' || substr('89ab', 1 + (random() & 3), 1) || substr(lower(hex(randomblob(2))), 2) || '-' || lower(hex(randomblob(6)))) NOT NULL,
	`user_id` text NOT NULL,
	`field` text NOT NULL,
	`label` text NOT NULL,
	`payload` text,
	`last_used_at` integer NOT NULL,
	`use_count` integer DEFAULT 1 NOT NULL,
	`created_at` integer NOT NULL,
	`updated_at` integer NOT NULL,
	FOREIGN KEY (`user_id`) REFERENCES `users`(`id`) ON UPDATE no action ON DELETE cascade
);
--> statement-breakpoint
INSERT INTO `__new_user_autofill_suggestions` (`id`, `user_id`, `field`, `label`, `payload`, `last_used_at`, `use_count`, `created_at`, `updated_at`)
SELECT CASE WHEN typeof(`id`) = 'integer' THEN (lower(hex(randomblob(4))) || '-' || lower(hex(randomblob(2))) || '-4' || substr(lower(hex(randomblob(2))), 2) || '-' || substr('89ab', 1 + (random() & 3), 1) || substr(lower(hex(randomblob(2))), 2) || '-' || lower(hex(randomblob(6)))) ELSE `id` END,
	`user_id`,
	`field`,
	`label`,
	`payload`,
	`last_used_at`,
	`use_count`,
	COALESCE(`created_at`, `last_used_at`),
	COALESCE(`updated_at`, `created_at`, `last_used_at`)
FROM `user_autofill_suggestions`;
--> statement-breakpoint
DROP TABLE `user_autofill_suggestions`;
--> statement-breakpoint
ALTER TABLE `__new_user_autofill_suggestions` RENAME TO `user_autofill_suggestions`;
--> statement-breakpoint
CREATE UNIQUE INDEX `user_autofill_suggestions_user_field_label_idx` ON `user_autofill_suggestions` (`user_id`, `field`, `label`);
--> statement-breakpoint
CREATE INDEX `user_autofill_suggestions_user_field_recent_idx` ON `user_autofill_suggestions` (`user_id`, `field`, `last_used_at`);

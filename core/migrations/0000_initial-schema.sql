CREATE TABLE `users` (
	`id` text PRIMARY KEY NOT NULL,
	`uid` text,
	`email` text NOT NULL,
	`name` text NOT NULL,
	`connect_call_id` text DEFAULT '' NOT NULL,
	`data_collection_permission` integer,
	`country` text,
	`nr_logins` integer,
	`job_type` text,
	`sample_data_cleared` integer DEFAULT false NOT NULL
);
--> statement-breakpoint
CREATE TABLE `billing_accounts` (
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
CREATE INDEX `billing_accounts_user_default_idx` ON `billing_accounts` (`user_id`, `is_default`);
--> statement-breakpoint
CREATE UNIQUE INDEX `billing_accounts_user_active_unique_idx` ON `billing_accounts` (`user_id`) WHERE `is_deleted` = 0;
--> statement-breakpoint
CREATE TABLE `bill_code_formats` (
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
CREATE INDEX `bill_code_formats_account_active_idx` ON `bill_code_formats` (`billing_account_id`, `active`);
--> statement-breakpoint
CREATE TABLE `bill_code_sequences` (
	`format_id` text NOT NULL,
	`year` integer NOT NULL,
	`direction` text NOT NULL,
	`counter` integer DEFAULT 0 NOT NULL,
	`active` integer DEFAULT true NOT NULL,
	`created_at` integer NOT NULL,
	`updated_at` integer,
	FOREIGN KEY (`format_id`) REFERENCES `bill_code_formats`(`id`) ON UPDATE no action ON DELETE no action
);
--> statement-breakpoint
CREATE INDEX `bill_code_sequences_format_active_idx` ON `bill_code_sequences` (`format_id`, `active`);
--> statement-breakpoint
CREATE UNIQUE INDEX `bill_code_sequences_format_year_direction_unique_idx` ON `bill_code_sequences` (`format_id`, `year`, `direction`);
--> statement-breakpoint
CREATE TABLE `profiles` (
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
CREATE TABLE `diagnostic_code_system` (
	`id` text PRIMARY KEY NOT NULL,
	`code` text NOT NULL,
	`description` text
);
--> statement-breakpoint
CREATE TABLE `diagnostic_codes` (
	`id` text PRIMARY KEY NOT NULL,
	`code_system_id` text NOT NULL,
	`code` text,
	`label` text,
	`definition` text,
	`inclusions` text,
	`exclusions` text,
	FOREIGN KEY (`code_system_id`) REFERENCES `diagnostic_code_system`(`id`) ON UPDATE no action ON DELETE no action
);
--> statement-breakpoint
CREATE TABLE `profile_diagnostics` (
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
CREATE TABLE `profile_medications` (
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
CREATE TABLE `profile_medical_history` (
	`id` text PRIMARY KEY DEFAULT (lower(hex(randomblob(4))) || '-' || lower(hex(randomblob(2))) || '-4' || substr(lower(hex(randomblob(2))), 2) || '-' || substr('89ab', 1 + (random() & 3), 1) || substr(lower(hex(randomblob(2))), 2) || '-' || lower(hex(randomblob(6)))) NOT NULL,
	`profile_id` text NOT NULL,
	`notes` text,
	`selected_template` text,
	`created_at` integer NOT NULL,
	`updated_at` integer NOT NULL,
	FOREIGN KEY (`profile_id`) REFERENCES `profiles`(`id`) ON UPDATE no action ON DELETE cascade
);
--> statement-breakpoint
CREATE TABLE `profile_goals` (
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
CREATE TABLE `profile_events` (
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
CREATE TABLE `profile_metric_templates` (
	`id` text PRIMARY KEY DEFAULT (lower(hex(randomblob(4))) || '-' || lower(hex(randomblob(2))) || '-4' || substr(lower(hex(randomblob(2))), 2) || '-' || substr('89ab', 1 + (random() & 3), 1) || substr(lower(hex(randomblob(2))), 2) || '-' || lower(hex(randomblob(6)))) NOT NULL,
	`name` text NOT NULL,
	`user_id` text NOT NULL,
	`created_at` integer NOT NULL,
	`updated_at` integer NOT NULL,
	FOREIGN KEY (`user_id`) REFERENCES `users`(`id`) ON UPDATE no action ON DELETE no action
);
--> statement-breakpoint
CREATE TABLE `profile_metrics` (
	`id` text PRIMARY KEY DEFAULT (lower(hex(randomblob(4))) || '-' || lower(hex(randomblob(2))) || '-4' || substr(lower(hex(randomblob(2))), 2) || '-' || substr('89ab', 1 + (random() & 3), 1) || substr(lower(hex(randomblob(2))), 2) || '-' || lower(hex(randomblob(6)))) NOT NULL,
	`profile_id` text NOT NULL,
	`name` text NOT NULL,
	`created_at` integer NOT NULL,
	`updated_at` integer NOT NULL,
	FOREIGN KEY (`profile_id`) REFERENCES `profiles`(`id`) ON UPDATE no action ON DELETE cascade
);
--> statement-breakpoint
CREATE TABLE `coverage_provider` (
	`id` text PRIMARY KEY DEFAULT (lower(hex(randomblob(4))) || '-' || lower(hex(randomblob(2))) || '-4' || substr(lower(hex(randomblob(2))), 2) || '-' || substr('89ab', 1 + (random() & 3), 1) || substr(lower(hex(randomblob(2))), 2) || '-' || lower(hex(randomblob(6)))) NOT NULL,
	`profile_id` text NOT NULL,
	`name` text NOT NULL,
	`created_at` integer NOT NULL,
	`updated_at` integer NOT NULL,
	FOREIGN KEY (`profile_id`) REFERENCES `profiles`(`id`) ON UPDATE no action ON DELETE cascade
);
--> statement-breakpoint
CREATE TABLE `coverage_grant` (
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
CREATE TABLE `service_main_catalog` (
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
CREATE INDEX `service_main_catalog_user_active_idx` ON `service_main_catalog` (`user_id`, `is_active`);
--> statement-breakpoint
CREATE TABLE `service_additional_catalog` (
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
CREATE INDEX `service_additional_catalog_user_active_idx` ON `service_additional_catalog` (`user_id`, `is_active`);
--> statement-breakpoint
CREATE TABLE `service_templates` (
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
CREATE UNIQUE INDEX `service_templates_user_name_idx` ON `service_templates` (`user_id`, `name`);
--> statement-breakpoint
CREATE TABLE `service_template_main_service` (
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
CREATE UNIQUE INDEX `service_template_main_service_template_id_unique` ON `service_template_main_service` (`template_id`);
--> statement-breakpoint
CREATE TABLE `service_template_additional_services` (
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
CREATE TABLE `sessions` (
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
CREATE INDEX `sessions_profile_date_idx` ON `sessions` (`profile_id`, `date`);
--> statement-breakpoint
CREATE INDEX `sessions_account_element_idx` ON `sessions` (`account_element_id`);
--> statement-breakpoint
CREATE UNIQUE INDEX `sessions_appointment_id_unique` ON `sessions` (`appointment_id`);
--> statement-breakpoint
CREATE TABLE `session_service_main` (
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
CREATE UNIQUE INDEX `session_service_main_session_id_unique` ON `session_service_main` (`session_id`);
--> statement-breakpoint
CREATE TABLE `session_service_additional` (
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
CREATE TABLE `session_coverage_provider` (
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
CREATE TABLE `session_goals` (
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
CREATE TABLE `session_events` (
	`id` text PRIMARY KEY DEFAULT (lower(hex(randomblob(4))) || '-' || lower(hex(randomblob(2))) || '-4' || substr(lower(hex(randomblob(2))), 2) || '-' || substr('89ab', 1 + (random() & 3), 1) || substr(lower(hex(randomblob(2))), 2) || '-' || lower(hex(randomblob(6)))) NOT NULL,
	`session_id` text NOT NULL,
	`event_id` text NOT NULL,
	`created_at` integer NOT NULL,
	`updated_at` integer NOT NULL,
	FOREIGN KEY (`session_id`) REFERENCES `sessions`(`id`) ON UPDATE no action ON DELETE cascade,
	FOREIGN KEY (`event_id`) REFERENCES `profile_events`(`id`) ON UPDATE no action ON DELETE cascade
);
--> statement-breakpoint
CREATE TABLE `session_metric_values` (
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
CREATE UNIQUE INDEX `session_metric_values_unique_idx` ON `session_metric_values` (`session_id`, `metric_id`);
--> statement-breakpoint
CREATE TABLE `calendar_appointments` (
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
CREATE INDEX `calendar_appointments_start_end_idx` ON `calendar_appointments` (`start_time`, `end_time`);
--> statement-breakpoint
CREATE INDEX `calendar_appointments_profile_idx` ON `calendar_appointments` (`profile_id`);
--> statement-breakpoint
CREATE INDEX `calendar_appointments_recurrence_id_idx` ON `calendar_appointments` (`recurrence_id`);
--> statement-breakpoint
CREATE UNIQUE INDEX `calendar_appointments_session_id_unique` ON `calendar_appointments` (`session_id`);
--> statement-breakpoint
CREATE TABLE `account_element_categories` (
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
CREATE UNIQUE INDEX `account_element_categories_builtin_idx` ON `account_element_categories` (`billing_account_id`, `builtin_key`);
--> statement-breakpoint
CREATE INDEX `account_element_categories_account_idx` ON `account_element_categories` (`billing_account_id`, `direction`);
--> statement-breakpoint
CREATE TABLE `account_elements` (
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
CREATE INDEX `account_elements_billing_account_idx` ON `account_elements` (`billing_account_id`, `created_at`);
--> statement-breakpoint
CREATE INDEX `account_elements_direction_idx` ON `account_elements` (`direction`);
--> statement-breakpoint
CREATE TABLE `account_element_parties` (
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
CREATE TABLE `account_element_services` (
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
CREATE INDEX `account_element_services_element_idx` ON `account_element_services` (`account_element_id`);
--> statement-breakpoint
CREATE TABLE `account_element_preset_snapshots` (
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
CREATE TABLE `account_element_events` (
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
CREATE INDEX `account_element_events_element_idx` ON `account_element_events` (`account_element_id`, `occurred_at`);
--> statement-breakpoint
CREATE TABLE `account_element_other_parties` (
	`id` text PRIMARY KEY DEFAULT (lower(hex(randomblob(4))) || '-' || lower(hex(randomblob(2))) || '-4' || substr(lower(hex(randomblob(2))), 2) || '-' || substr('89ab', 1 + (random() & 3), 1) || substr(lower(hex(randomblob(2))), 2) || '-' || lower(hex(randomblob(6)))) NOT NULL,
	`name` text NOT NULL,
	`address_line_1` text NOT NULL,
	`address_line_2` text NOT NULL,
	`email` text,
	`created_at` integer NOT NULL,
	`updated_at` integer NOT NULL
);
--> statement-breakpoint
CREATE TABLE `export_templates` (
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
CREATE INDEX `export_templates_category_idx` ON `export_templates` (`category`);
--> statement-breakpoint
CREATE TABLE `export_presets` (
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
CREATE INDEX `export_presets_category_idx` ON `export_presets` (`category`);
--> statement-breakpoint
CREATE TABLE `invoice_email_settings` (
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
CREATE UNIQUE INDEX `invoice_email_settings_user_idx` ON `invoice_email_settings` (`user_id`);
--> statement-breakpoint
CREATE TABLE `user_backups` (
	`id` integer PRIMARY KEY AUTOINCREMENT NOT NULL,
	`backup_type` text NOT NULL,
	`created_at` integer NOT NULL,
	`framework_version` text NOT NULL,
	`schema_version` integer NOT NULL,
	`requires_user_password` integer DEFAULT false NOT NULL,
	`path` text NOT NULL,
	`encrypted_file_name` text DEFAULT '' NOT NULL,
	`encrypted_sha256` text DEFAULT '' NOT NULL,
	`encrypted_size_bytes` integer DEFAULT 0 NOT NULL,
	`status` text DEFAULT 'available' NOT NULL
);
--> statement-breakpoint
CREATE TABLE `editor_templates` (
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
CREATE UNIQUE INDEX `editor_templates_user_type_name_idx` ON `editor_templates` (`user_id`, `template_type`, `name`);
--> statement-breakpoint
CREATE TABLE `editor_contents` (
	`id` text PRIMARY KEY DEFAULT (lower(hex(randomblob(4))) || '-' || lower(hex(randomblob(2))) || '-4' || substr(lower(hex(randomblob(2))), 2) || '-' || substr('89ab', 1 + (random() & 3), 1) || substr(lower(hex(randomblob(2))), 2) || '-' || lower(hex(randomblob(6)))) NOT NULL,
	`content_type` text NOT NULL,
	`entity_id` text NOT NULL,
	`content` text DEFAULT '' NOT NULL,
	`selected_template` text,
	`created_at` integer NOT NULL,
	`updated_at` integer NOT NULL
);
--> statement-breakpoint
CREATE UNIQUE INDEX `editor_contents_type_entity_idx` ON `editor_contents` (`content_type`, `entity_id`);
--> statement-breakpoint
CREATE TABLE `editor_content_versions` (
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
CREATE INDEX `editor_content_versions_type_entity_idx` ON `editor_content_versions` (`content_type`, `entity_id`);
--> statement-breakpoint
CREATE TABLE `files_metadata` (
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
CREATE INDEX `files_metadata_entity_idx` ON `files_metadata` (`entity_type`, `entity_id`);
--> statement-breakpoint
CREATE INDEX `files_metadata_status_idx` ON `files_metadata` (`status`);
--> statement-breakpoint
CREATE TABLE `supervisions` (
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
CREATE INDEX `supervisions_date_idx` ON `supervisions` (`date`);
--> statement-breakpoint
CREATE INDEX `supervisions_supervisor_idx` ON `supervisions` (`supervisor`);
--> statement-breakpoint
CREATE TABLE `supervision_group_members` (
	`id` text PRIMARY KEY DEFAULT (lower(hex(randomblob(4))) || '-' || lower(hex(randomblob(2))) || '-4' || substr(lower(hex(randomblob(2))), 2) || '-' || substr('89ab', 1 + (random() & 3), 1) || substr(lower(hex(randomblob(2))), 2) || '-' || lower(hex(randomblob(6)))) NOT NULL,
	`supervision_id` text NOT NULL,
	`name` text NOT NULL,
	`position` integer NOT NULL,
	`created_at` integer NOT NULL,
	`updated_at` integer NOT NULL,
	FOREIGN KEY (`supervision_id`) REFERENCES `supervisions`(`id`) ON UPDATE no action ON DELETE cascade
);
--> statement-breakpoint
CREATE INDEX `supervision_group_members_supervision_idx` ON `supervision_group_members` (`supervision_id`);
--> statement-breakpoint
CREATE TABLE `supervision_sessions` (
	`id` text PRIMARY KEY DEFAULT (lower(hex(randomblob(4))) || '-' || lower(hex(randomblob(2))) || '-4' || substr(lower(hex(randomblob(2))), 2) || '-' || substr('89ab', 1 + (random() & 3), 1) || substr(lower(hex(randomblob(2))), 2) || '-' || lower(hex(randomblob(6)))) NOT NULL,
	`supervision_id` text NOT NULL,
	`session_id` text NOT NULL,
	`created_at` integer NOT NULL,
	`updated_at` integer NOT NULL,
	FOREIGN KEY (`supervision_id`) REFERENCES `supervisions`(`id`) ON UPDATE no action ON DELETE cascade
);
--> statement-breakpoint
CREATE UNIQUE INDEX `supervision_sessions_session_unique_idx` ON `supervision_sessions` (`session_id`);
--> statement-breakpoint
CREATE INDEX `supervision_sessions_supervision_idx` ON `supervision_sessions` (`supervision_id`);
--> statement-breakpoint
CREATE TABLE `user_notes` (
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
CREATE TABLE `user_preferences` (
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
CREATE UNIQUE INDEX `user_preferences_user_idx` ON `user_preferences` (`user_id`);
--> statement-breakpoint
CREATE TABLE `user_visual_settings` (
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
CREATE UNIQUE INDEX `user_visual_settings_user_idx` ON `user_visual_settings` (`user_id`);
--> statement-breakpoint
CREATE TABLE `user_autofill_suggestions` (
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
CREATE UNIQUE INDEX `user_autofill_suggestions_user_field_label_idx` ON `user_autofill_suggestions` (`user_id`, `field`, `label`);
--> statement-breakpoint
CREATE INDEX `user_autofill_suggestions_user_field_recent_idx` ON `user_autofill_suggestions` (`user_id`, `field`, `last_used_at`);
